#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal windows a handler opens: each expected window is polled for with a
// deadline and handed to its answer, which must close it. Queue the answers, run the
// handler, then check done() and what was seen.
class ModalDriver : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalDriver(int deadlineMs = 5000) : m_deadlineMs(deadlineMs)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    }

    void expect(Answer answer)
    {
        m_answers.push_back(std::move(answer));
        if (!m_timer.isActive()) {
            m_deadline = QDeadlineTimer(m_deadlineMs);
            m_timer.start();
        }
    }

    // A message box: its text is recorded, then the given button is clicked.
    void expectMessage(QMessageBox::StandardButton button)
    {
        expect([this, button](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box) {
                m_unexpected << QString::fromLatin1(widget->metaObject()->className());
                widget->close();
                return;
            }
            messages << box->text();
            titles << box->windowTitle();
            icons << box->icon();
            buttons << box->standardButtons();
            defaults << (box->defaultButton() ? box->standardButton(box->defaultButton())
                                              : QMessageBox::NoButton);
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->close();
        });
    }

    bool done() const { return m_answers.empty() && m_unexpected.isEmpty() && !m_timedOut; }
    QStringList unexpected() const { return m_unexpected; }

    QStringList messages;
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    QList<QMessageBox::StandardButtons> buttons;
    QList<QMessageBox::StandardButton> defaults;

private:
    void poll()
    {
        if (m_answers.empty()) {
            m_timer.stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_lastAnswered && modal->isVisible()) {
            m_lastAnswered = modal;
            Answer answer = std::move(m_answers.front());
            m_answers.erase(m_answers.begin());
            answer(modal);
            m_deadline = QDeadlineTimer(m_deadlineMs);
            return;
        }
        if (modal != m_lastAnswered)
            m_lastAnswered = nullptr;
        if (m_deadline.hasExpired()) {
            m_timedOut = true;
            m_answers.clear();
            m_timer.stop();
        }
    }

    int m_deadlineMs;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    std::vector<Answer> m_answers;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_unexpected;
    bool m_timedOut = false;
};
