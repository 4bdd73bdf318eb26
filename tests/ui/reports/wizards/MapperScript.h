#pragma once

#include "ui/reports/wizards/TabularMapperForm.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// The header captions of the mapper's fields.
inline QStringList MapperCaptions(const TTabularMapperForm& Mapper)
{
    QStringList Result;
    for (int Field = 0; Field < Mapper.ColumnCount(); ++Field)
        Result << Mapper.ColumnCaption(Field);
    return Result;
}

// What a user does in the header menu of a field: picks the item of that caption.
inline void ChooseInMenu(TTabularMapperForm& Mapper, int Field, const QString& Caption)
{
    Mapper.BuildColumnMenu(Field);
    for (QAction* Item : Mapper.ColumnTypeMenu()->actions())
        if (Item->text() == Caption)
            Item->trigger();
}
