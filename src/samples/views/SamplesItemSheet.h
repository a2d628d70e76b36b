#pragma once

#include "samples/views/SamplesSheetFrame.h"
#include "design/theme/Appearance.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesLoans.h"
#include "samples/records/SamplesValues.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class OrvoConfirmation;
class SamplesImagePlate;
class SamplesSheetHeading;
class SamplesState;
class SamplesStatus;

// The sheet of one unit and its catalogue item: the read view, and the edit
// form for the piece and the unit with a further unit of the same piece.
// It holds no catalogue data: the texts, dirty flags and saved requests are
// the desk's, and every write is a desk operation. Closing with unsaved
// edits asks first.
class SamplesItemSheet : public SamplesGuardedSheet
{
    Q_OBJECT

public:
    // `dismiss` ends the sheet (its host withdraws the request). `chooseImage`
    // answers the file the operator picked, or an empty path; the file dialog
    // by default.
    SamplesItemSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent = nullptr);

    bool editing() const noexcept { return m_editing; }
    // The picked image, read and typed by content, handed to the desk.
    void importImage(const QString &path);
    void setImageChooser(std::function<QString(QWidget *)> chooser) { m_chooseImage = std::move(chooser); }
    // Prints the unit's label; false when it could not be printed. The
    // print dialog by default.
    void setLabelPrinter(std::function<bool(const SamplesUnitDetail &, QWidget *)> printer)
    {
        m_printLabel = std::move(printer);
    }


protected:
    bool unsaved() const override;
    bool locked() const override;
    bool sending() const override;
    void leave() override;
    void refreshForWorkspace() override { sync(); }

private:
    struct EditBox;
    void build();
    QWidget *buildEditForm();
    void rebuildReadView();
    void sync();
    bool itemPending() const;
    void save();

    QPointer<SamplesState> m_desk;
    std::function<void()> m_dismiss;
    std::function<QString(QWidget *)> m_chooseImage;
    std::function<bool(const SamplesUnitDetail &, QWidget *)> m_printLabel;
    QLabel *m_printFailure = nullptr;
    bool m_editing = false;
    SamplesSheetHeading *m_heading = nullptr;
    QStackedWidget *m_pages = nullptr;
    SamplesStatus *m_failed = nullptr;
    QWidget *m_waiting = nullptr;
    QScrollArea *m_readScroll = nullptr;
    QWidget *m_editPage = nullptr;
    SamplesImagePlate *m_editImage = nullptr;
    QList<std::pair<QLineEdit *, int>> m_fields;
    QComboBox *m_condition = nullptr;
    QLabel *m_labelNote = nullptr;
    QAbstractButton *m_replaceImage = nullptr;
    QAbstractButton *m_addUnitToggle = nullptr;
    QWidget *m_extraBox = nullptr;
    QAbstractButton *m_addUnit = nullptr;
    QWidget *m_extraFields = nullptr;
    QLineEdit *m_extraSize = nullptr;
    QLineEdit *m_extraReference = nullptr;
    QLineEdit *m_extraLabel = nullptr;
    QAbstractButton *m_saveExtra = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_print = nullptr;
    QAbstractButton *m_closeRead = nullptr;
    QAbstractButton *m_closeOnly = nullptr;
    QAbstractButton *m_cancelEdit = nullptr;
    QAbstractButton *m_save = nullptr;
    // What the read view was last built from: the desk signals for much that
    // page does not show (busy, notices, the live feed), and a rebuild lays
    // out and shapes every label of it again.
    struct ReadInputs
    {
        SamplesLoad<SamplesUnitDetail> detail;
        // The picture is decoded from the image's bytes.
        SamplesImageState image;
        bool retryImage = false;
        SamplesLoad<QList<SamplesLoan>> loans;
        bool loansPartial = false;
        Appearance appearance = Appearance::Dark;
        bool operator==(const ReadInputs &) const = default;
    };
    std::optional<ReadInputs> m_readShown;
};

} // namespace orvo
