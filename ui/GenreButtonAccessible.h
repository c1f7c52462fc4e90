#pragma once

#include <QAccessibleWidget>

class GenreButton;

// What assistive technology sees of a genre button: an option of the group is a radio
// button, checked while its genre is shown; the exit button is a push button. Its press
// and toggle actions both click the button, so a screen reader or a switch device does
// what a click does: Qt's own interface only toggles the check mark, and no genre shows.
class GenreButtonAccessible : public QAccessibleWidget
{
public:
    // Makes Qt use this interface for every GenreButton; once per process.
    static void install();

    explicit GenreButtonAccessible(GenreButton *button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    GenreButton *button() const;
    bool isOption() const;
};
