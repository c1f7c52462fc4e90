#include "NewFileDialog.h"

#include "FailureText.h"
#include "MessageBox.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

NewFileDialog::NewFileDialog(CheckName checkName, QWidget *parent)
    : FixedDialog({.objectName = u"Form3"_s,
                   .caption = u"かおぴた - 新しいユーザー辞書ファイルの作成"_s,
                   .clientTwips = {3435, 1590},
                   .prompt = u"作りたいファイル名を指定してください。"_s,
                   .promptTwips = {240, 240, 2940, 180},
                   .promptSizedToText = true,
                   .textTwips = {360, 600, 2895, 270},
                   .textName = u"ファイル名"_s,
                   // Standard button colours, and neither is a default: Enter presses nothing.
                   .acceptCaption = u"OK"_s,
                   .acceptTwips = {720, 1080, 1095, 375},
                   .cancelTwips = {2040, 1080, 1095, 375}},
                  parent)
    , m_checkName(std::move(checkName))
{
}

void NewFileDialog::acceptClicked()
{
    const QString name = textBox()->text();
    if (name.isEmpty()) {
        MessageBox::inform(this, u"作成したいファイル名を入力してください。"_s,
                           MessageBox::ProgramName);
        return;
    }
    if (const Result checked = m_checkName(name); !checked) {
        MessageBox::inform(this, FailureText::refusedName(checked), MessageBox::ProgramName);
        return;
    }
    accept();
}

QString NewFileDialog::name() const
{
    return textBox()->text();
}
