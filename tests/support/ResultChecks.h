#pragma once

#include "Result.h"
#include "ResultOf.h"

#include <QByteArray>
#include <QTest>

inline const char *resultCodeName(Result::Code code)
{
    switch (code) {
    case Result::Code::Ok:
        return "Ok";
    case Result::Code::OpenFailed:
        return "OpenFailed";
    case Result::Code::ReadFailed:
        return "ReadFailed";
    case Result::Code::WriteFailed:
        return "WriteFailed";
    case Result::Code::Unencodable:
        return "Unencodable";
    case Result::Code::NotOneLine:
        return "NotOneLine";
    case Result::Code::ChangedOnDisk:
        return "ChangedOnDisk";
    case Result::Code::NoSuchEntry:
        return "NoSuchEntry";
    case Result::Code::EncodingWouldChange:
        return "EncodingWouldChange";
    case Result::Code::LaunchFailed:
        return "LaunchFailed";
    case Result::Code::NameRefused:
        return "NameRefused";
    case Result::Code::NameNotUtf8:
        return "NameNotUtf8";
    case Result::Code::ProgramFile:
        return "ProgramFile";
    case Result::Code::NotRegularFile:
        return "NotRegularFile";
    case Result::Code::TooLarge:
        return "TooLarge";
    case Result::Code::Busy:
        return "Busy";
    case Result::Code::LinkNotOwned:
        return "LinkNotOwned";
    case Result::Code::OwnedByAnother:
        return "OwnedByAnother";
    case Result::Code::TooManyEntries:
        return "TooManyEntries";
    case Result::Code::LineTooLong:
        return "LineTooLong";
    }
    return "?";
}

// Found by QCOMPARE, so that two codes that differ are printed by name.
inline char *toString(Result::Code code)
{
    return qstrdup(resultCodeName(code));
}

// What a failed Result says: its code, the system's reason and the file, so that a test
// that expected success tells why it did not get it.
inline QByteArray describeResult(const Result &result)
{
    QByteArray text = resultCodeName(result.code());
    if (!result.reason().isEmpty())
        text += ": " + result.reason().toUtf8();
    if (!result.path().isEmpty())
        text += " (" + result.path().toUtf8() + ')';
    return text;
}

template <typename T>
QByteArray describeResult(const ResultOf<T> &result)
{
    return describeResult(result.result());
}

// QVERIFY for a Result or a ResultOf: on a failure the message is the result's code,
// reason and file.
#define QVERIFY_RESULT(expression)                                                                 \
    do {                                                                                           \
        const auto &verifiedResult_ = (expression);                                                \
        QVERIFY2(verifiedResult_.isOk(), describeResult(verifiedResult_).constData());             \
    } while (false)
