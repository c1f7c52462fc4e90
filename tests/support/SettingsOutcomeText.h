#pragma once

#include "SettingsOutcome.h"

#include <QMetaType>
#include <QString>
#include <QTest>

Q_DECLARE_METATYPE(SettingsOutcome)

// Found by QCOMPARE, so that two outcomes that differ are printed side by side.
inline char *toString(const SettingsOutcome &outcome)
{
    const auto number = [](const std::optional<float> &twips) {
        return twips ? QString::number(*twips) : QStringLiteral("-");
    };
    const QString text = QStringLiteral("{top %1, left %2, size %3, name %4, check %5}")
                             .arg(number(outcome.topTwips), number(outcome.leftTwips))
                             .arg(outcome.displaySize ? int(*outcome.displaySize) : -1)
                             .arg(outcome.userDataName.value_or(QStringLiteral("-")))
                             .arg(outcome.enableEditDataCheck ? 1 : 0);
    return qstrdup(text.toUtf8().constData());
}
