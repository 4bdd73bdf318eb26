#include "ui/project/startup/SplashForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

TSplashForm::TSplashForm(const QString& ProductName, const QString& Version)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    resize(420, 220);
    auto* Layout = new QVBoxLayout(this);
    auto* Title = new QLabel(ProductName, this);
    QFont Font = Title->font();
    Font.setPointSize(Font.pointSize() * 3);
    Font.setBold(true);
    Title->setFont(Font);
    Title->setAlignment(Qt::AlignCenter);
    Layout->addWidget(Title, 1);
    FVersion = new QLabel(QStringLiteral("Version ") + Version, this);
    FVersion->setObjectName(QStringLiteral("VersionLabel"));
    FVersion->setAlignment(Qt::AlignCenter);
    Layout->addWidget(FVersion);
    FText = new QLabel(this);
    Layout->addWidget(FText);
    FBar = new QProgressBar(this);
    FBar->setRange(0, 100);
    Layout->addWidget(FBar);
    FText->hide();
    FBar->hide();
}

void TSplashForm::ShowProgress(const QString& Text, double Position)
{
    const bool Shown = Position >= 0;
    FText->setVisible(Shown);
    FBar->setVisible(Shown);
    if (!Shown)
        return;
    FText->setText(Text);
    FBar->setValue(int(std::trunc(Position * 100)));
}
