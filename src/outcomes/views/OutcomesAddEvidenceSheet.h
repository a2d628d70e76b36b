#pragma once

#include "design/sheet/SheetHost.h"
#include "platform/async/TaskSlot.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvo {

class OrvoSegmentedControl;
class OutcomesGuestLink;
class OutcomesState;

// Adds one piece of evidence to an event's record: an image, a link, a PDF,
// a note or another file, with an optional title and note and an optional
// guest. A file is refused when it is too large (before it is read) or when
// its bytes are none of the type's kinds. Saving uploads the file, creates
// the item, reloads the event's evidence and closes; a save not made says
// why and keeps everything typed. It may not be closed while its save is out.
class OutcomesAddEvidenceSheet : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    OutcomesAddEvidenceSheet(OutcomesState &state, QUuid eventId, std::function<void()> close,
                             QWidget *parent = nullptr);
    ~OutcomesAddEvidenceSheet() override;

    bool refusesClose() const override { return m_saving; }

    const QString &evidenceType() const noexcept { return m_type; }
    // A chip's press: the type, and the file chosen for another one forgotten.
    void setEvidenceType(const QString &type);
    // The file the open panel gave: its size checked, then its bytes read and
    // checked against the type.
    void takeFile(const QString &path);
    bool holdsFile() const noexcept { return m_file.has_value(); }
    bool canSave() const;

    OrvoSegmentedControl *typeChips() const noexcept { return m_types; }
    QLineEdit *titleField() const noexcept { return m_title; }
    QLineEdit *urlField() const noexcept { return m_url; }
    QAbstractButton *fileButton() const noexcept { return m_fileButton; }
    // Why the chosen file was not taken.
    QLabel *fileRefusal() const noexcept { return m_fileRefusal; }
    QPlainTextEdit *noteField() const noexcept { return m_note; }
    OutcomesGuestLink *guestLink() const noexcept { return m_guest; }
    QAbstractButton *saveButton() const noexcept { return m_save; }
    QLabel *failure() const noexcept { return m_failure; }

    QSize sizeHint() const override { return {480, 540}; }

private:
    void chooseFile();
    void sync();
    void save();

    QPointer<OutcomesState> m_state;
    QUuid m_eventId;
    std::function<void()> m_close;
    QString m_type = QStringLiteral("image");
    std::optional<QString> m_fileName;
    std::optional<QByteArray> m_file;
    bool m_saving = false;
    OrvoSegmentedControl *m_types = nullptr;
    QLineEdit *m_title = nullptr;
    QWidget *m_urlSection = nullptr;
    QLineEdit *m_url = nullptr;
    QWidget *m_fileSection = nullptr;
    QAbstractButton *m_fileButton = nullptr;
    QLabel *m_fileRefusal = nullptr;
    QPlainTextEdit *m_note = nullptr;
    OutcomesGuestLink *m_guest = nullptr;
    QAbstractButton *m_save = nullptr;
    QLabel *m_failure = nullptr;
    TaskSlot m_saveTask;
};

} // namespace orvo
