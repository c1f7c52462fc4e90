#pragma once

#include "DisplaySize.h"
#include "EditorLauncher.h"
#include "ProgramPaths.h"

#include <QMainWindow>
#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStringListModel;

// The main window: genre buttons, the emoticon list and the menus.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // launcher: how files are opened in a text editor; null uses the desktop's.
    explicit Form1(ProgramPaths paths, EditorLauncher *launcher = nullptr);
    ~Form1() override;

    // Start-up after the single-instance test: size, settings, captions.
    void Form_Load();
    // Writes the settings file; runs once, on whichever way out comes first.
    void Form_QueryUnload();
    // Closes the window the regular way for a signal or the end of the session:
    // failures then go to standard error, since nobody may see a message box.
    void closeUnattended();

    // Genre buttons.
    void builtInGenre_Click(int buttonNumber);
    void Option9_Click();
    void Option10_Click();
    // The list.
    void Combo1_Click();
    // Menus.
    void mnuNewDic_Click();
    void mnuFileSelect_Click();
    void mnuDisplay_Click(DisplaySize size);
    void mnuExit_Click();
    void mnuReg_Click();
    void mnuDel_Click();
    void mnuEditData_Click();
    void ShowHelp_Click();
    void ShowAbout_Click();

    // What the dialogs work on.
    ProgramPaths &paths() { return m_paths; }
    bool userDataShown() const;
    void appendToList(const QString &entry);
    void setUserDataEntriesEditable();
    // Switches to another user data file: name, path and captions together, and the
    // list when the user's own entries are shown.
    void applyUserDataName(const QString &name);
    void moveFocusToSink();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildClientArea();
    void buildMenus();
    void applySettings();
    void applyDisplaySize(DisplaySize size);
    void setUserDataCaptions();
    DisplaySize checkedDisplaySize() const;
    QPushButton *genreButton(int number) const { return m_options[number - 1]; }

    ProgramPaths m_paths;
    EditorLauncher m_defaultLauncher;
    EditorLauncher *m_launcher;
    bool m_settingsWritten = false;
    bool m_unattended = false;

    QComboBox *Combo1 = nullptr;
    QStringListModel *m_entries = nullptr;
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QPushButton *, 17> m_options{};
    QButtonGroup *m_genreGroup = nullptr;
    QLineEdit *Text1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuNewDic = nullptr;
    QAction *mnuFileSelect = nullptr;
    QMenu *mnuDisplay = nullptr;
    QAction *mnuUp = nullptr;
    QAction *mnuNormal = nullptr;
    QAction *mnuDown = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuReg = nullptr;
    QAction *mnuDel = nullptr;
    QAction *mnuEditData = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *ShowHelp = nullptr;
    QAction *ShowAbout = nullptr;
};
