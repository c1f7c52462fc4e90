#include "NewFileDialog.h"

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
        MessageBox::inform(this, u"作成したいファイル名を入力してください。"_s, MessageBox::ProgramName);
        return;
    }
    if (const Result checked = m_checkName(name); !checked) {
        MessageBox::inform(this, refusedNameText(checked), MessageBox::ProgramName);
        return;
    }
    accept();
}

QString NewFileDialog::name() const
{
    return textBox()->text();
}

QString NewFileDialog::refusedNameText(const Result &refusal)
{
    switch (refusal.code()) {
    case Result::Code::ProgramFile:
        return u"このファイルはかおぴた自身が使うため、ユーザーデータにはできません。"_s;
    case Result::Code::NameNotUtf8:
        return u"このファイルの名前は UTF-8 ではないため、かおぴたでは使えません。\n"
               u"ファイルマネージャーなどで名前を付け直してから選んでください。"_s;
    default:
        break;
    }
    if (refusal.limit() > 0)
        return u"ファイル名が長すぎます。ファイル名は UTF-8 で %1 バイトまでです。"_s.arg(refusal.limit());
    const std::optional<Result::Unstorable> &refused = refusal.unstorable();
    if (!refused)
        return u"このファイル名は使えません。"_s;
    // As the register dialog names a character; one that shows as nothing (a control
    // character, half a surrogate pair) by its code point alone.
    const char32_t c = refused->character;
    const QString codePoint = u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    const bool visible = c > 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF);
    const QString named = visible ? QString(u"「"_s + QString::fromUcs4(&c, 1) + u"」("_s + codePoint + u')')
                                  : QString(u"制御文字など見えない文字 ("_s + codePoint + u')');
    return u"ファイル名に使えない文字が含まれています。\n"_s + named + u" はファイル名に使えません。"_s;
}
