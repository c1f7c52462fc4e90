#include "GenreButtonAccessible.h"

#include "GenreButton.h"

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *genreButtonFactory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(GenreButton::staticMetaObject.className()))
        if (auto *button = qobject_cast<GenreButton *>(object))
            return new GenreButtonAccessible(button);
    return nullptr;
}

// "&&" is a shown "&"; a single "&" marks an access key and is not read.
QString withoutAccessKeyMarks(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

} // namespace

void GenreButtonAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(genreButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

GenreButtonAccessible::GenreButtonAccessible(GenreButton *button)
    : QAccessibleWidget(button,
                        button->kind() == GenreButton::Kind::Option ? QAccessible::RadioButton
                                                                    : QAccessible::Button)
{
}

GenreButton *GenreButtonAccessible::button() const
{
    return static_cast<GenreButton *>(widget());
}

bool GenreButtonAccessible::isOption() const
{
    return button()->kind() == GenreButton::Kind::Option;
}

QString GenreButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? withoutAccessKeyMarks(button()->text()) : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State GenreButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    if (isOption()) {
        state.checkable = true;
        state.checked = button()->isChecked();
    }
    return state;
}

QStringList GenreButtonAccessible::actionNames() const
{
    QStringList names;
    if (button()->isEnabled()) {
        names << pressAction();
        if (isOption())
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void GenreButtonAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction() && actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Clicked after the call has returned, as a mouse click would be: the click may open
    // a question, whose loop must not run inside the screen reader's request.
    if (button()->isEnabled())
        button()->animateClick();
}

QStringList GenreButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() || (isOption() && actionName == toggleAction()))
        return {u"Space"_s};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
