#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Ends the process once window has been painted the first time: the moment a start-up is over. The paint
// of the window and all its children is one pass; the exit waits for it to end. Nothing is torn down, so
// closing the program is no part of the figure. The exit code is code's answer at that moment.
class ExitOnFirstPaint : public QObject
{
public:
    explicit ExitOnFirstPaint(
        QWidget &window, std::function<int()> code = [] { return 0; })
        : QObject(&window), m_code(std::move(code))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                const int code = m_code();
                std::fflush(nullptr);
                std::_Exit(code);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<int()> m_code;
    bool m_painted = false;
};
