#pragma once

#include "DisplaySize.h"
#include "EditorLauncher.h"
#include "ProgramFolders.h"
#include "SettingsFile.h"
#include "UserDataList.h"

#include <QMainWindow>

class ElidedCaption;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStringListModel;

// The main window: genre buttons, the emoticon list and the menus. What the user's list and
// its file may do is decided by UserDataList; the window shows its answers.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // launcher: how files are opened in a text editor; null uses the desktop's.
    explicit MainWindow(ProgramFolders paths, EditorLauncher *launcher = nullptr);
    ~MainWindow() override;

    // Start-up after the single-instance test: size, settings, captions.
    void load();
    // Writes the settings file where nobody may see a message box: failures go to
    // standard error. Runs once, on whichever way out comes first.
    void saveSettingsUnattended();
    // Closes the window the regular way for a signal or the end of the session:
    // failures then go to standard error, since nobody may see a message box.
    void closeUnattended();

    // The handlers the tests and the benchmark drive directly.
    void listEntryChosen();
    void newFileTriggered();
    void chooseFileTriggered();
    void displaySizeTriggered(DisplaySize size);
    void registerTriggered();
    void deleteTriggered();

    // What the register dialog does with its text: stores it, lists it when the user's
    // genre is shown, and offers the commands that now apply.
    Result registerEntry(const QString &text);

    // Makes another user data file current, as naming or choosing one does: the captions,
    // and the list when the user's genre is shown.
    void switchUserData(const QString &name);

    const UserDataList &userData() const { return m_userData; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Writes the settings file; runs once, on whichever way out comes first.
    void saveSettings();

    // Genre buttons.
    void builtInGenreClicked(int buttonNumber);
    void userDataButtonClicked();
    void exitButtonClicked();
    // Menus.
    void exportDictionaryTriggered();
    void exitTriggered();
    void editDataTriggered();
    void helpTriggered();
    void aboutTriggered();

    void buildList(QWidget *client);
    void buildGenreButtons(QWidget *client);
    void buildFocusSinkAndLines(QWidget *client);
    void setUpTabOrder();
    void buildMenus();
    void applySettings(const SettingsOutcome &outcome);
    void showUserData(const Result &loaded);
    void appendToList(const QString &entry);
    void applyCommandStates();
    void moveToStoredPosition();
    void keepWithinReach();
    void setUserDataCaptions();
    void openInEditor(const QString &path, const QString &missingText);
    void moveFocusToSink();
    DisplaySize checkedDisplaySize() const;
    QPushButton *genreButton(int number) const;

    ProgramFolders m_paths;
    SettingsFile m_settingsFile;
    UserDataList m_userData;
    EditorLauncher m_defaultLauncher;
    EditorLauncher *m_launcher;
    bool m_settingsWritten = false;
    bool m_unattended = false;
    // A Wayland client can neither place its window nor learn where it is; there the
    // position read at start is written back as it was, for the next X11 session.
    bool m_placesItself = true;
    float m_storedTopTwips = 0;
    float m_storedLeftTwips = 0;

    QComboBox *m_list = nullptr;
    QStringListModel *m_entries = nullptr;
    QCheckBox *m_halfWidthBox = nullptr;
    QGroupBox *m_genreFrame = nullptr;
    QButtonGroup *m_genreGroup = nullptr;
    ElidedCaption *m_userDataCaption = nullptr;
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
