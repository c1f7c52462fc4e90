#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal windows a handler opens: each expected window is polled for with a
// deadline and handed to its answer, which must close it. Queue the answers, run the
// handler, then check QVERIFY_DRIVEN(driver) and what was seen.
class ModalDriver : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalDriver(int deadlineMs = 5000)
        : m_deadlineMs(deadlineMs)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    }

    void expect(Answer answer, QString awaited = QStringLiteral("a modal window"))
    {
        m_answers.push_back(std::move(answer));
        m_awaited.push_back(std::move(awaited));
        if (!m_timer.isActive()) {
            m_deadline = QDeadlineTimer(m_deadlineMs);
            m_timer.start();
        }
    }

    // A message box: its text is recorded, then the given button is clicked.
    void expectMessage(QMessageBox::StandardButton button)
    {
        expect(
            [this, button](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box) {
                refuse(widget);
                return;
            }
            messages << box->text();
            titles << box->windowTitle();
            icons << box->icon();
            // How the text is drawn: as written, or read as markup.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            formats << (label ? label->textFormat() : box->textFormat());
            buttons << box->standardButtons();
            defaults << (box->defaultButton() ? box->standardButton(box->defaultButton())
                                              : QMessageBox::NoButton);
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->close();
            },
            QStringLiteral("a message box"));
    }

    // A dialog of the given object name, handed to the answer. Anything else is recorded
    // as unexpected and closed.
    void expectDialog(const QString &objectName, Answer answer)
    {
        expect(
            [this, objectName, answer = std::move(answer)](QWidget *widget) {
            if (widget->objectName() != objectName) {
                refuse(widget);
                return;
            }
            answer(widget);
            },
            QStringLiteral("the dialog ") + objectName);
    }

    // From now on a modal window that shows up while no answer is queued is recorded as
    // unexpected and closed, so a stray box fails the test instead of hanging it.
    void closeUnexpected()
    {
        m_closeUnexpected = true;
        if (!m_timer.isActive()) {
            m_deadline = QDeadlineTimer(m_deadlineMs);
            m_timer.start();
        }
    }

    bool done() const { return m_answers.empty() && m_unexpected.isEmpty() && !m_timedOut; }
    QStringList unexpected() const { return m_unexpected; }
    // Why done() is false: what never came, what was on screen then, what came unasked.
    QString report() const
    {
        QStringList lines;
        for (const QString &awaited : m_awaited)
            lines << QStringLiteral("still awaited: ") + awaited;
        if (!m_missed.isEmpty())
            lines << m_missed;
        lines << m_unexpected;
        return lines.join(u'\n');
    }

    QStringList messages;
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    QList<Qt::TextFormat> formats;
    QList<QMessageBox::StandardButtons> buttons;
    QList<QMessageBox::StandardButton> defaults;

private:
    void refuse(QWidget *widget)
    {
        QString seen = (m_answering.isEmpty() ? QStringLiteral("came unasked: ")
                                              : QStringLiteral("came in place of ") + m_answering
                                + QStringLiteral(": "))
            + QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            seen += QStringLiteral(": ") + box->text();
        m_unexpected << seen;
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
        else
            widget->close();
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // An answer that left its window open would leave the handler waiting forever;
        // past the deadline the window is closed and the test fails instead of hanging.
        if (modal && modal == m_lastAnswered && modal->isVisible() && m_deadline.hasExpired()) {
            m_timedOut = true;
            m_unexpected << QStringLiteral("still open after its answer: ")
                    + QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (m_answers.empty()) {
            if (!m_closeUnexpected) {
                m_timer.stop();
                return;
            }
            if (modal && modal != m_lastAnswered && modal->isVisible()) {
                m_lastAnswered = modal;
                refuse(modal);
            } else if (modal != m_lastAnswered) {
                m_lastAnswered = nullptr;
            }
            return;
        }
        if (modal && modal != m_lastAnswered && modal->isVisible()) {
            m_lastAnswered = modal;
            Answer answer = std::move(m_answers.front());
            m_answers.erase(m_answers.begin());
            m_answering = m_awaited.front();
            m_awaited.erase(m_awaited.begin());
            answer(modal);
            m_answering.clear();
            m_deadline = QDeadlineTimer(m_deadlineMs);
            return;
        }
        if (modal != m_lastAnswered)
            m_lastAnswered = nullptr;
        if (m_deadline.hasExpired()) {
            m_timedOut = true;
            m_missed = QStringLiteral("never came within %1 ms: %2; on screen then: %3")
                           .arg(m_deadlineMs)
                           .arg(m_awaited.empty() ? QString() : m_awaited.front(), onScreen());
            m_answers.clear();
            m_awaited.clear();
            if (!m_closeUnexpected)
                m_timer.stop();
        }
    }

    static QString onScreen()
    {
        QStringList shown;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QString seen = QString::fromLatin1(window->metaObject()->className()) + u' '
                + window->objectName();
            if (auto *box = qobject_cast<QMessageBox *>(window))
                seen += QStringLiteral(" \"") + box->text() + u'"';
            if (window == QApplication::activeModalWidget())
                seen += QStringLiteral(" (modal)");
            shown << seen;
        }
        return shown.isEmpty() ? QStringLiteral("no window") : shown.join(QStringLiteral(", "));
    }

    int m_deadlineMs;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    std::vector<Answer> m_answers;
    std::vector<QString> m_awaited;
    QString m_missed;
    QString m_answering;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_unexpected;
    bool m_timedOut = false;
    bool m_closeUnexpected = false;
};

// Fails with what the driver still awaited, what was on screen and what came unasked.
#define QVERIFY_DRIVEN(driver) QVERIFY2((driver).done(), qPrintable((driver).report()))
