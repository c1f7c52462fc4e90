#pragma once

#include "FixedDialog.h"
#include "Result.h"

#include <functional>

// The new-file dialog: asks for the name of a new user data file. It is accepted only with a
// name the check handed in allows; name() then gives it.
class NewFileDialog : public FixedDialog
{
    Q_OBJECT

public:
    using CheckName = std::function<Result(const QString &name)>;

    explicit NewFileDialog(CheckName checkName, QWidget *parent = nullptr);

    QString name() const;

    void acceptClicked() override;

private:
    CheckName m_checkName;
};
