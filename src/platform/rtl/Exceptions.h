#pragma once

#include <QString>
#include <exception>

// Base of every error the program raises on purpose. It carries the message shown to the
// user (Danish) or the developer (English); what() gives it as UTF-8.
class Exception : public std::exception
{
public:
    explicit Exception(QString Message);

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that cannot be read as the value asked for (a number, a date, a hex digit).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Raised to leave an operation the user cancelled; shown to nobody.
class EAbort : public Exception
{
public:
    EAbort();
};
