#pragma once

#include "FixedDialog.h"
#include "Result.h"

#include <functional>

// The register dialog: one new emoticon for the current user data file. What is done with
// the text is handed in; the dialog stays open, with the text as typed, while that refuses
// or fails.
class RegisterDialog : public FixedDialog
{
    Q_OBJECT

public:
    using Register = std::function<Result(const QString &text)>;

    explicit RegisterDialog(Register registerText, QWidget *parent = nullptr);

    void acceptClicked() override;

private:
    Register m_register;
};
