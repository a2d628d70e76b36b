#pragma once

// The file panel a walk's press opens, answered as the operator picks a file
// there. The panel is Qt's own (a desktop shows the platform's): it is
// answered as it shows, before the shown-as-typed check reads its captions,
// which are Qt's and mark their shortcuts with "&" by design.

#include "support/SeededWalkScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QObject>
#include <QString>

namespace orvo::test {

// While it lives, every file panel that shows is answered with `path`
// through the panel's own accept (its checks of the file), once its loop runs.
class WalkFilePanelAnswer final : public QObject
{
public:
    explicit WalkFilePanelAnswer(QString path)
        : m_path(std::move(path))
    {
        qApp->installEventFilter(this);
    }
    ~WalkFilePanelAnswer() override { qApp->removeEventFilter(this); }
    WalkFilePanelAnswer(const WalkFilePanelAnswer &) = delete;
    WalkFilePanelAnswer &operator=(const WalkFilePanelAnswer &) = delete;

    // How many panels it has answered.
    int answered() const { return m_answered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *panel = event->type() == QEvent::Show ? qobject_cast<QFileDialog *>(watched) : nullptr;
        if (!panel)
            return false;
        panel->selectFile(m_path);
        ++m_answered;
        QMetaObject::invokeMethod(panel, [panel] { static_cast<QDialog *>(panel)->accept(); }, Qt::QueuedConnection);
        return true;
    }

private:
    QString m_path;
    int m_answered = 0;
};

// Presses `button`, answering the file panel it opens at once with `path`;
// answers whether the press was made.
inline bool walkPressPickingFile(QAbstractButton *button, const QString &path)
{
    WalkFilePanelAnswer answer(path);
    return walkPress(button);
}

} // namespace orvo::test
