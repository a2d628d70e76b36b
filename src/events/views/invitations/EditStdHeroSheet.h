#pragma once

#include "design/sheet/SheetHost.h"
#include "events/records/EventRow.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;

class EventsState;
class StdHeroEditorModel;
class TovelImageCache;

// The sheet in which the save-the-date gets its own hero image (apart from
// the invitation's): the current image or the pick, "[ CHOOSE IMAGE… ]" /
// "[ REPLACE… ]" and "Discard selection", the error line, and "[ REMOVE IMAGE ]",
// "[ CANCEL ]" and "[ SAVE IMAGE ]". It asks to close after a save or a
// removal that worked and on cancel.
class EditStdHeroSheet final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    // Answers the chosen file's path, or an empty text.
    using FilePicker = std::function<QString(QWidget *parent)>;

    EditStdHeroSheet(EventsState &state, EventRow event, TovelImageCache *images, QWidget *parent = nullptr);

    StdHeroEditorModel *model() const noexcept { return m_model; }
    // A picked picture not yet saved.
    bool holdsInput() const override;
    // While a save or removal runs the sheet stays, whoever asks, and says why.
    bool refusesClose() const override;
    // Tests choose files without the panel.
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }
    QAbstractButton *button(const QString &objectName) const;
    QString errorText() const;

signals:
    void closeRequested();

private:
    void rebuild();
    void choose();
    QWidget *buildThumbnail(QWidget *parent);

    // What the body was built from: a store change that alters none of it
    // leaves the body (and the control the operator is on) as it is.
    struct Built
    {
        bool pick = false;
        qint64 pickedImage = 0;
        bool currentImage = false;
        std::optional<QUrl> storedImage;
        std::optional<QString> error;
        bool saving = false;
        std::optional<QString> blocked;
        bool operator==(const Built &) const = default;
    };

    StdHeroEditorModel *m_model;
    QPointer<TovelImageCache> m_images;
    FilePicker m_picker;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
    Built m_built;
    const AppState *m_app = nullptr;
};

} // namespace orvo
