// Answers the next modal dialog of a test: the call that opens a dialog
// blocks in the dialog's event loop, so the answer comes from a timer.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

// Calls action on the next modal dialog of type T once it is up. The
// returned flag tells whether the dialog came.
template <class T>
std::shared_ptr<bool> onModal(std::function<void(T*)> action)
{
    auto handled = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, handled, ticks] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && ++*ticks < 500) return;

        timer->stop();
        timer->deleteLater();
        if (!dialog) return;
        *handled = true;
        QPointer<T> guard(dialog);
        action(dialog);
        // A failed check inside action leaves the dialog up; close it, so
        // that the test reports the failure instead of waiting for ever.
        if (guard && guard->isVisible()) guard->reject();
    });
    timer->start();
    return handled;
}

inline void finishDialog(QDialog* dialog, bool accept)
{
    if (accept)
        dialog->accept();
    else
        dialog->reject();
}
