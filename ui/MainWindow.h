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
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // launcher: how files are opened in a text editor; null uses the desktop's.
    explicit MainWindow(ProgramPaths paths, EditorLauncher *launcher = nullptr);
    ~MainWindow() override;

    // Start-up after the single-instance test: size, settings, captions.
    void load();
    // Writes the settings file; runs once, on whichever way out comes first.
    void saveSettings();
    // Closes the window the regular way for a signal or the end of the session:
    // failures then go to standard error, since nobody may see a message box.
    void closeUnattended();

    // Genre buttons.
    void builtInGenreClicked(int buttonNumber);
    void userDataButtonClicked();
    void exitButtonClicked();
    // The list.
    void listEntryChosen();
    // Menus.
    void newFileTriggered();
    void chooseFileTriggered();
    void displaySizeTriggered(DisplaySize size);
    void exitTriggered();
    void registerTriggered();
    void deleteTriggered();
    void editDataTriggered();
    void helpTriggered();
    void aboutTriggered();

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

    QComboBox *m_list = nullptr;
    QStringListModel *m_entries = nullptr;
    QCheckBox *m_halfWidthBox = nullptr;
    QGroupBox *m_genreFrame = nullptr;
    std::array<QPushButton *, 17> m_options{};
    QButtonGroup *m_genreGroup = nullptr;
    QLineEdit *m_focusSink = nullptr;

    QMenu *m_fileMenu = nullptr;
    QAction *m_newFileAction = nullptr;
    QAction *m_chooseFileAction = nullptr;
    QMenu *m_displayMenu = nullptr;
    QAction *m_largeAction = nullptr;
    QAction *m_regularAction = nullptr;
    QAction *m_smallAction = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_editMenu = nullptr;
    QAction *m_registerAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_editDataAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};
