#pragma once

#include "Result.h"

#include <QByteArray>
#include <QTest>

// What a failed Result says: its code, the system's reason and the file, so that a test
// that expected success tells why it did not get it.
inline QByteArray describeResult(const Result &result)
{
    const char *code = "?";
    switch (result.code()) {
    case Result::Code::Ok: code = "Ok"; break;
    case Result::Code::OpenFailed: code = "OpenFailed"; break;
    case Result::Code::ReadFailed: code = "ReadFailed"; break;
    case Result::Code::WriteFailed: code = "WriteFailed"; break;
    case Result::Code::Unencodable: code = "Unencodable"; break;
    case Result::Code::ChangedOnDisk: code = "ChangedOnDisk"; break;
    case Result::Code::LaunchFailed: code = "LaunchFailed"; break;
    case Result::Code::NameRefused: code = "NameRefused"; break;
    case Result::Code::ProgramFile: code = "ProgramFile"; break;
    case Result::Code::NotRegularFile: code = "NotRegularFile"; break;
    case Result::Code::TooLarge: code = "TooLarge"; break;
    case Result::Code::Busy: code = "Busy"; break;
    }
    QByteArray text = code;
    if (!result.reason().isEmpty())
        text += ": " + result.reason().toUtf8();
    if (!result.path().isEmpty())
        text += " (" + result.path().toUtf8() + ')';
    return text;
}

// QVERIFY for a Result: on a failure the message is the result's code, reason and file.
#define QVERIFY_RESULT(expression)                                                             \
    do {                                                                                       \
        const Result &verifiedResult_ = (expression);                                          \
        QVERIFY2(verifiedResult_.isOk(), describeResult(verifiedResult_).constData());         \
    } while (false)
