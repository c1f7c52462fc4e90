#include "Form3.h"

#include "DialogStyle.h"
#include "Form1.h"
#include "MessageBox.h"
#include "Twips.h"
#include "UserDataName.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

Form3::Form3(Form1 &main) : m_main(main)
{
    setObjectName(u"Form3"_s);
    DialogStyle::setUp(this, u"かおぴた - 新しいユーザー辞書ファイルの作成"_s, 3435, 1590);

    Label1 = new QLabel(u"作りたいファイル名を指定してください。"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->move(Twips::toPixels(240), Twips::toPixels(240));
    DialogStyle::makeBlueLabel(Label1);
    Label1->adjustSize();

    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setGeometry(Twips::rect(360, 600, 2895, 270));

    // Neither button is a default: Enter in the text box presses nothing.
    Command1 = new QPushButton(u"OK"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setGeometry(Twips::rect(720, 1080, 1095, 375));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);

    Command2 = new QPushButton(u"キャンセル"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command2->setGeometry(Twips::rect(2040, 1080, 1095, 375));
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();
}

void Form3::Command1_Click()
{
    const QString name = Text1->text();
    if (name.isEmpty()) {
        MessageBox::inform(this, u"作成したいファイル名を入力してください。"_s, MessageBox::ProgramName);
        return;
    }
    // Only a bare name keeps the file in the program folder.
    if (!UserDataName::isAcceptable(name)) {
        MessageBox::inform(this, u"ファイル名に使えない文字が含まれています。"_s, MessageBox::ProgramName);
        return;
    }
    accept();
    m_main.applyUserDataName(name);
}

void Form3::Command2_Click()
{
    reject();
}

void Form3::keyPressEvent(QKeyEvent *event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
