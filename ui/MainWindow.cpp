#include "MainWindow.h"

#include "AboutBox.h"
#include "AppIcon.h"
#include "Catalogue.h"
#include "Colours.h"
#include "DictionaryExportCommand.h"
#include "DisplayServer.h"
#include "DialogRecall.h"
#include "ElidedCaption.h"
#include "FixedWindowState.h"
#include "FocusSink.h"
#include "EmoticonList.h"
#include "GenreButton.h"
#include "GenreButtonStyle.h"
#include "MainWindowLayout.h"
#include "FailureText.h"
#include "MessageBox.h"
#include "NewFileDialog.h"
#include "UserDataName.h"
#include "RegisterDialog.h"
#include "HalfWidth.h"
#include "Twips.h"
#include "WindowFont.h"
#include "WindowPlacement.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringListModel>
#include <QStyle>

#include <cmath>
#include <initializer_list>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString RegisterSuffix = u"への新規登録"_s;
const QString EditDataSuffix = u"を直接編集する"_s;

void fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The caption's colour stays readable on the fixed background whatever the theme; the
// roles are those the styles draw the caption in.
void keepCaptionReadable(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, Colours::CaptionOnWindow);
    widget->setPalette(palette);
}

QWidget *line(QWidget *parent, const QString &name, int top, QPalette::ColorRole role)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(0, Twips::toPixels(top), Twips::toPixels(4695), 1);
    fillBackground(widget, parent->palette().color(role));
    return widget;
}

} // namespace

MainWindow::MainWindow(ProgramFolders paths, EditorLauncher *launcher)
    : m_paths(std::move(paths))
    , m_settingsFile(m_paths)
    , m_userData(m_paths.keptFolder())
    , m_launcher(launcher ? launcher : &m_defaultLauncher)
    , m_placesItself(!DisplayServer::isWayland())
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"かおぴた"_s);
    m_userData.readAlsoFrom(m_paths.unwritableProgramFolder());
    setWindowIcon(AppIcon::icon());
    // A fixed single border: minimise and close, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    FixedWindowState::keep(this);
    DialogRecall::install(this);
    auto *client = new QWidget(this);
    client->setObjectName(u"clientArea"_s);
    client->setFixedSize(MainWindowLayout::ClientArea);
    fillBackground(client, Colours::Window);
    setCentralWidget(client);
    buildList(client);
    buildGenreButtons(client);
    buildFocusSinkAndLines(client);
    setUpTabOrder();
    buildMenus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildList(QWidget *client)
{
    m_list = new EmoticonList(client);
    m_list->setObjectName(u"Combo1"_s);
    m_list->setAccessibleName(u"顔文字の一覧"_s);
    m_list->setEditable(false);
    m_list->setFont(WindowFont::monospaceGothic(pointSize(DisplaySize::Regular)));
    m_entries = new QStringListModel(m_list);
    m_list->setModel(m_entries);
    m_list->setGeometry(MainWindowLayout::List);
    m_list->setFixedHeight(m_list->sizeHint().height());
    connect(m_list, &QComboBox::activated, this, [this] { listEntryChosen(); });

    m_halfWidthBox = new QCheckBox(u"全角を半角に変換する"_s, client);
    m_halfWidthBox->setObjectName(u"Check1"_s);
    m_halfWidthBox->setGeometry(MainWindowLayout::HalfWidthBox);
    fillBackground(m_halfWidthBox, Colours::Window);
    // The caption only: the box's mark is drawn on Base, which stays the theme's.
    keepCaptionReadable(m_halfWidthBox, {QPalette::WindowText});
    // A check box fills with the Button colour, which the palette leaves as the style's.
    m_halfWidthBox->setBackgroundRole(QPalette::Window);
}

void MainWindow::buildGenreButtons(QWidget *client)
{
    m_genreFrame = new QGroupBox(u"ジャンル選択"_s, client);
    m_genreFrame->setObjectName(u"Frame1"_s);
    m_genreFrame->setGeometry(MainWindowLayout::GenreFrame);
    fillBackground(m_genreFrame, Colours::Window);
    // Fusion draws a frame's title in Text, other styles in WindowText.
    keepCaptionReadable(m_genreFrame, {QPalette::WindowText, QPalette::Text});

    m_genreGroup = new QButtonGroup(this);
    m_genreGroup->setExclusive(true);
    for (const MainWindowLayout::GenreButtonPlace &genre : MainWindowLayout::GenreButtons) {
        auto *button = new GenreButton(genre.caption ? QString::fromUtf16(genre.caption)
                                                     : Catalogue::caption(genre.number),
                                       genre.number == MainWindowLayout::ExitButton
                                           ? GenreButton::Kind::Command
                                           : GenreButton::Kind::Option,
                                       m_genreFrame);
        button->setObjectName(u"Option"_s + QString::number(genre.number));
        button->setCheckable(true);
        button->setGeometry(MainWindowLayout::geometry(genre));
        // The colour must show whatever the desktop's style; a pressed genre stays sunken.
        button->setStyle(GenreButtonStyle::instance());
        m_genreGroup->addButton(button, genre.number);
    }
    connect(m_genreGroup, &QButtonGroup::idClicked, this, [this](int number) {
        if (number == 9)
            userDataButtonClicked();
        else if (number == 10)
            exitButtonClicked();
        else
            builtInGenreClicked(number);
    });
    genreButton(MainWindowLayout::SmallCaptionButton)
        ->setFont(WindowFont::proportionalGothic(MainWindowLayout::SmallCaptionPointSize));
    m_userDataCaption = new ElidedCaption(genreButton(9));
}

void MainWindow::buildFocusSinkAndLines(QWidget *client)
{
    // Lies below the visible client area: never seen, yet it can take the focus.
    m_focusSink = new FocusSink(u"https://kaopita.example.org/"_s, client);
    m_focusSink->setObjectName(u"Text1"_s);
    m_focusSink->setGeometry(MainWindowLayout::FocusSink);
    // What a screen reader says when the focus lands here: after a copy, what was copied.
    m_focusSink->setAccessibleName(u"コピーした顔文字はありません"_s);

    line(client, u"Line1"_s, 0, QPalette::Dark);
    line(client, u"Line2"_s, 15, QPalette::Light);
}

void MainWindow::setUpTabOrder()
{
    QWidget *order[] = {m_list,          genreButton(1),  genreButton(2),  genreButton(3),
                        genreButton(4),  genreButton(5),  genreButton(6),  genreButton(7),
                        genreButton(8),  genreButton(9),  genreButton(10), m_focusSink,
                        genreButton(11), genreButton(12), genreButton(13), m_halfWidthBox,
                        genreButton(14), genreButton(15), genreButton(16), genreButton(17)};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_list->setFocus();
}

QPushButton *MainWindow::genreButton(int number) const
{
    return static_cast<QPushButton *>(m_genreGroup->button(number));
}

void MainWindow::buildMenus()
{
    auto addItem = [this](QMenu *menu, const QString &name, const QString &caption, auto handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto addSeparator = [](QMenu *menu, const QString &name) {
        menu->addSeparator()->setObjectName(name);
    };

    // A global menu would take the bar out of the window and change its layout.
    menuBar()->setNativeMenuBar(false);
    m_fileMenu = menuBar()->addMenu(u"ﾌｧｲﾙ"_s);
    m_fileMenu->setObjectName(u"mnuFile"_s);
    m_newFileAction = addItem(m_fileMenu, u"mnuNewDic"_s, u"新しいユーザーデータファイルを作る"_s,
                              &MainWindow::newFileTriggered);
    m_chooseFileAction = addItem(m_fileMenu, u"mnuFileSelect"_s, u"ユーザーデータファイルの選択"_s,
                                 &MainWindow::chooseFileTriggered);
    addItem(m_fileMenu, u"mnuExportDictionary"_s, u"IME の辞書に書き出す..."_s,
            &MainWindow::exportDictionaryTriggered);
    m_displayMenu = m_fileMenu->addMenu(u"表示"_s);
    m_displayMenu->setObjectName(u"mnuDisplay"_s);
    m_largeAction = addItem(m_displayMenu, u"mnuUp"_s, u"大きく"_s,
                            [this] { displaySizeTriggered(DisplaySize::Large); });
    m_regularAction = addItem(m_displayMenu, u"mnuNormal"_s, u"ふつう"_s,
                              [this] { displaySizeTriggered(DisplaySize::Regular); });
    m_smallAction = addItem(m_displayMenu, u"mnuDown"_s, u"小さく"_s,
                            [this] { displaySizeTriggered(DisplaySize::Small); });
    for (QAction *item : {m_largeAction, m_regularAction, m_smallAction})
        item->setCheckable(true);
    m_regularAction->setChecked(true);
    addSeparator(m_fileMenu, u"mnuSeparator1"_s);
    m_exitAction = addItem(m_fileMenu, u"mnuExit"_s, u"終了"_s, &MainWindow::exitTriggered);

    m_editMenu = menuBar()->addMenu(u"編集"_s);
    m_editMenu->setObjectName(u"mnuEdit"_s);
    m_registerAction = addItem(m_editMenu, u"mnuReg"_s, u"ユーザーデータへの新規登録"_s,
                               &MainWindow::registerTriggered);
    m_deleteAction = addItem(m_editMenu, u"mnuDel"_s, u"選択されたユーザーデータの削除"_s,
                             &MainWindow::deleteTriggered);
    m_deleteAction->setEnabled(false);
    addSeparator(m_editMenu, u"mnuEditSeparator1"_s);
    m_editDataAction = addItem(m_editMenu, u"mnuEditData"_s, u"ユーザーデータを直接編集する"_s,
                               &MainWindow::editDataTriggered);
    m_editDataAction->setEnabled(false);

    m_helpMenu = menuBar()->addMenu(u"ﾍﾙﾌﾟ"_s);
    m_helpMenu->setObjectName(u"mnuHelp"_s);
    m_helpAction = addItem(m_helpMenu, u"ShowHelp"_s, u"ﾍﾙﾌﾟ"_s, &MainWindow::helpTriggered);
    addSeparator(m_helpMenu, u"mnuHelpSeparator1"_s);
    m_aboutAction =
        addItem(m_helpMenu, u"ShowAbout"_s, u"ﾊﾞｰｼﾞｮﾝ情報"_s, &MainWindow::aboutTriggered);

    // No item has an access key, so the keyboard reaches the menus by a press and release
    // of Alt (Qt's own) or by F10, which Qt leaves to the program.
    auto *openMenus = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenus, &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(m_fileMenu->menuAction());
        m_fileMenu->setActiveAction(m_newFileAction);
    });
}

void MainWindow::load()
{
    // The client area keeps its size in twips whatever the title and menu bars take;
    // the outer size follows from it.
    move(0, 0);
    adjustSize();
    setFixedSize(sizeHint());
    // Only one copy runs in this folder by now, so no other is writing the settings.
    // A position is one the window can take when Qt would move it there.
    applySettings(m_settingsFile.load([](float twips) {
        return std::abs(twips / Twips::PerPixel) < float(QWIDGETSIZE_MAX);
    }));
    keepWithinReach();
}

void MainWindow::applySettings(const SettingsOutcome &outcome)
{
    if (outcome.topTwips) {
        m_storedTopTwips = *outcome.topTwips;
        moveToStoredPosition();
    }
    if (outcome.leftTwips) {
        m_storedLeftTwips = *outcome.leftTwips;
        moveToStoredPosition();
    }
    if (outcome.displaySize)
        displaySizeTriggered(*outcome.displaySize); // the font, then the three marks
    if (outcome.userDataName && m_userData.setName(*outcome.userDataName))
        setUserDataCaptions();
    if (outcome.enableEditDataCheck)
        m_userData.offerEditDataIfFileExists();
    applyCommandStates();
}

void MainWindow::moveToStoredPosition()
{
    if (m_placesItself)
        move(Twips::toPixels(m_storedLeftTwips), Twips::toPixels(m_storedTopTwips));
}

void MainWindow::keepWithinReach()
{
    if (!m_placesItself)
        return;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    move(WindowPlacement::reachablePosition(QRect(pos(), frameGeometry().size()), areas));
}

void MainWindow::saveSettings()
{
    if (m_settingsWritten)
        return;
    m_settingsWritten = true;
    const QString name = m_userData.fileExists() ? m_userData.name() : u"None"_s;
    const float topTwips = m_placesItself ? float(Twips::fromPixels(y())) : m_storedTopTwips;
    const float leftTwips = m_placesItself ? float(Twips::fromPixels(x())) : m_storedLeftTwips;
    const Result written = m_settingsFile.save(topTwips, leftTwips, checkedDisplaySize(), name);
    if (written)
        return;
    const QString text = u"設定ファイルを保存できませんでした。"_s;
    if (m_unattended) {
        std::fprintf(stderr, "kaopita: %s %s: %s\n", qUtf8Printable(text),
                     qUtf8Printable(m_settingsFile.path()),
                     qUtf8Printable(FailureText::reason(written)));
    } else {
        MessageBox::inform(this, MessageBox::withReason(text, written), MessageBox::ProgramName,
                           QMessageBox::Warning);
    }
}

void MainWindow::saveSettingsUnattended()
{
    m_unattended = true;
    saveSettings();
}

void MainWindow::closeUnattended()
{
    m_unattended = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    event->accept();
}

void MainWindow::builtInGenreClicked(int buttonNumber)
{
    m_userData.showBuiltInGenre();
    m_entries->setStringList(Catalogue::genreList(buttonNumber));
    m_list->setCurrentIndex(-1);
    applyCommandStates();
    moveFocusToSink();
}

void MainWindow::userDataButtonClicked()
{
    showUserData(m_userData.load());
}

void MainWindow::showUserData(const Result &loaded)
{
    m_entries->setStringList(m_userData.entries());
    m_list->setCurrentIndex(-1);
    applyCommandStates();
    if (!loaded) {
        MessageBox::inform(
            this, MessageBox::withReason(u"ユーザーデータを読み込めませんでした。"_s, loaded),
            u"エラー"_s, QMessageBox::Warning);
    } else if (m_userData.entries().isEmpty()
               && MessageBox::ask(this, u"まだ登録されていません。\n新規に登録しますか。"_s,
                                  u"新規作成"_s)) {
        registerTriggered();
    }
    moveFocusToSink();
}

void MainWindow::exitButtonClicked()
{
    close();
}

void MainWindow::listEntryChosen()
{
    QString text = m_list->currentText();
    if (!text.isEmpty()) {
        if (m_halfWidthBox->isChecked())
            text = HalfWidth::convert(text);
        // One setText replaces every format the clipboard held.
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
        // Named before the focus moves, so that a screen reader tells what was copied.
        m_focusSink->setAccessibleName(u"「"_s + text + u"」をコピーしました"_s);
    }
    moveFocusToSink();
}

void MainWindow::newFileTriggered()
{
    NewFileDialog dialog([this](const QString &name) { return m_userData.checkName(name); }, this);
    if (dialog.exec() == QDialog::Accepted)
        switchUserData(dialog.name());
}

void MainWindow::chooseFileTriggered()
{
    QDir::setCurrent(m_paths.programFolder());
    QFileDialog dialog(this);
    dialog.setObjectName(u"CommonDialog1"_s);
    // Qt's dialog would reopen in the folder last visited (kept for the whole run and in
    // its own settings) rather than the current one; the program folder must win.
    dialog.setDirectory(m_paths.programFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions are shown as they stand; "*.*" has to mean every file, as it
    // does where these descriptions come from, so that entry's pattern is "*".
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = {u"Data Files(*.dat) (*.dat)"_s, u"Dic Files(*.dic) (*.dic)"_s,
                                 u"Text FIles(*.txt) (*.txt)"_s, u"All Files(*.*) (*)"_s};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString name = QFileInfo(chosen).fileName();
    if (name.isEmpty())
        return;
    if (const Result onDisk = UserDataName::checkNameOnDisk(chosen); !onDisk) {
        MessageBox::inform(this, FailureText::refusedName(onDisk), MessageBox::ProgramName);
        return;
    }
    // Only a file of the program folder is taken: any other would have the program use
    // another file of that name, or none.
    if (!m_userData.isInProgramFolder(chosen)) {
        MessageBox::inform(this,
                           m_paths.inUserFolders()
                               ? u"ユーザーデータのフォルダーにあるファイルを選んでください。"_s
                               : u"プログラムのフォルダーにあるファイルを選んでください。"_s,
                           MessageBox::ProgramName, QMessageBox::Warning);
        return;
    }
    if (const Result checked = m_userData.checkName(name); !checked) {
        MessageBox::inform(this, FailureText::refusedName(checked), MessageBox::ProgramName);
        return;
    }
    switchUserData(name);
}

void MainWindow::exportDictionaryTriggered()
{
    DictionaryExportCommand::run(this, m_paths, m_userData.file(), m_userData.name());
}

void MainWindow::switchUserData(const QString &name)
{
    // A refused name (callers have told the user already) switches nothing.
    if (!m_userData.checkName(name))
        return;
    const Result switched = m_userData.setName(name);
    setUserDataCaptions();
    if (m_userData.isShown())
        showUserData(switched);
}

void MainWindow::displaySizeTriggered(DisplaySize size)
{
    m_largeAction->setChecked(size == DisplaySize::Large);
    m_regularAction->setChecked(size == DisplaySize::Regular);
    m_smallAction->setChecked(size == DisplaySize::Small);
    QFont font = m_list->font();
    font.setPointSize(pointSize(size));
    m_list->setFont(font);
    m_list->setFixedHeight(m_list->sizeHint().height());
}

DisplaySize MainWindow::checkedDisplaySize() const
{
    if (m_largeAction->isChecked())
        return DisplaySize::Large;
    if (m_regularAction->isChecked())
        return DisplaySize::Regular;
    return DisplaySize::Small;
}

void MainWindow::exitTriggered()
{
    exitButtonClicked();
}

void MainWindow::registerTriggered()
{
    RegisterDialog dialog([this](const QString &text) { return registerEntry(text); }, this);
    dialog.exec();
}

Result MainWindow::registerEntry(const QString &text)
{
    Result added = m_userData.add(text);
    if (added && m_userData.isShown())
        appendToList(m_userData.entries().constLast());
    applyCommandStates();
    return added;
}

void MainWindow::deleteTriggered()
{
    if (!m_userData.isShown())
        return;
    const int index = m_list->currentIndex();
    if (index < 0) {
        MessageBox::inform(this, u"削除するデータが選択されていません。"_s, u"削除"_s,
                           QMessageBox::Warning);
        return;
    }
    // A question box lays its whole text out; an entry of megabytes (a file that was
    // never meant to be a list) would freeze it, so such an entry is shown cut short.
    constexpr qsizetype LongestShown = 200;
    QString entry = m_list->currentText();
    if (entry.size() > LongestShown) {
        const qsizetype cut =
            entry.at(LongestShown - 1).isHighSurrogate() ? LongestShown - 1 : LongestShown;
        entry = entry.left(cut) + u'…';
    }
    if (!MessageBox::ask(this,
                         u"ユーザーデータより、"_s + entry + u"を削除します。\nよろしいですか。"_s,
                         u"削除"_s))
        return;

    const Result removed = m_userData.remove(index);
    // A list that no longer matches the file is read again either way.
    if (removed.code() == Result::Code::ChangedOnDisk
        || removed.code() == Result::Code::NoSuchEntry) {
        MessageBox::inform(
            this,
            u"ユーザーデータが他のプログラムで変更されています。削除せずに読み込み直します。"_s,
            u"削除"_s, QMessageBox::Warning);
        userDataButtonClicked();
        return;
    }
    if (!removed) {
        MessageBox::inform(
            this, MessageBox::withReason(u"ユーザーデータを保存できませんでした。"_s, removed),
            u"エラー"_s, QMessageBox::Warning);
        return;
    }
    m_entries->removeRows(index, 1);
    m_list->setCurrentIndex(-1);
    applyCommandStates();
}

void MainWindow::editDataTriggered()
{
    openInEditor(m_userData.path(), u"ユーザーデータが見つかりません。"_s);
}

void MainWindow::helpTriggered()
{
    openInEditor(m_paths.helpFilePath(), u"ヘルプファイルが見つかりません。"_s);
}

void MainWindow::openInEditor(const QString &path, const QString &missingText)
{
    if (!ProgramFolders::fileExists(path)) {
        MessageBox::inform(this, missingText, MessageBox::ProgramName);
        return;
    }
    // The answer comes once the opener has ended; the launcher goes with the window.
    m_launcher->openAsText(path, [this](const Result &opened) {
        if (!opened)
            MessageBox::inform(
                this, MessageBox::withReason(u"テキストエディタを起動できませんでした。"_s, opened),
                MessageBox::ProgramName, QMessageBox::Warning);
    });
}

void MainWindow::aboutTriggered()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::appendToList(const QString &entry)
{
    // An empty combo box chooses the first row added to it by itself; a registered
    // entry is only added, and the list still shows no choice.
    const int current = m_list->currentIndex();
    const int row = m_entries->rowCount();
    m_entries->insertRows(row, 1);
    m_entries->setData(m_entries->index(row), entry);
    m_list->setCurrentIndex(current);
}

void MainWindow::applyCommandStates()
{
    m_deleteAction->setEnabled(m_userData.canDelete());
    m_editDataAction->setEnabled(m_userData.canEditData());
}

void MainWindow::setUserDataCaptions()
{
    const QString &name = m_userData.name();
    m_userDataCaption->setText(name);
    // A file name's "&" is a character, not the mark of an access key.
    QString inMenu = name;
    inMenu.replace(u'&', u"&&"_s);
    m_registerAction->setText(inMenu + RegisterSuffix);
    m_editDataAction->setText(inMenu + EditDataSuffix);
}

void MainWindow::moveFocusToSink()
{
    m_focusSink->setFocus(Qt::OtherFocusReason);
}
