#pragma once

#include "events/records/EventRow.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsState;
class TovelImageCache;

// The flow of the save-the-date hero editor without its widgets: the picked
// file (checked for size before it is read, its type taken from its bytes),
// the error line, whether a stored image exists, and the save and removal
// through the events store. Nothing is written until save().
class StdHeroEditorModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    static constexpr char kUnreadableText[] = "This image could not be read. Choose another JPEG, PNG or WebP file.";

    StdHeroEditorModel(EventsState &state, EventRow event, TovelImageCache *images, QObject *parent = nullptr);

    const EventRow &event() const noexcept { return m_event; }
    // "event_std_<ID>": the image's identity in the image cache.
    QString identity() const;

    // Takes the file at the path: refused when larger than 5 MB (before it
    // is read) or not a JPEG, PNG or WebP image by its bytes; an unreadable
    // file changes nothing. A refusal keeps the previous pick.
    void choose(const QString &filePath);
    // Drops the pick; the extension and the error line stay.
    void discard();

    bool hasPick() const noexcept { return m_data.has_value(); }
    const QImage &pickedImage() const noexcept { return m_image; }
    const std::optional<QByteArray> &pickedData() const noexcept { return m_data; }
    const QString &pickedExtension() const noexcept { return m_extension; }
    const std::optional<QString> &localError() const noexcept { return m_localError; }
    // The sheet's own message, else the events area's last failure.
    std::optional<QString> errorText() const;
    // A stored image: a published address, or the cached picture.
    bool hasCurrentImage() const;
    // The stored image's published address, if any.
    std::optional<QUrl> storedImageURL() const;
    bool isSaving() const;

    // Stores the pick; true when the sheet may close. A failure keeps the pick.
    QCoro::Task<bool> save();
    // Removes the stored image; true when the sheet may close.
    QCoro::Task<bool> remove();

signals:
    void changed();
    // A save cut off by the session turned out made once the session was
    // back: the sheet may close.
    void savedMeanwhile();

private:
    void settleCutOff();

    QPointer<EventsState> m_state;
    EventRow m_event;
    QPointer<TovelImageCache> m_images;
    QImage m_image;
    std::optional<QByteArray> m_data;
    QString m_extension = QStringLiteral("jpg");
    std::optional<QString> m_localError;
};

} // namespace orvo
