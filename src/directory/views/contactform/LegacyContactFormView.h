#pragma once

#include "directory/contactform/LegacyContactFormTypes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class CachedRemoteImage;
class FormGlyph;
class FormText;
class FormTextButton;
class LabeledTextField;
class LegacyContactDietarySectionView;
class LegacyContactFormModel;
class OrvoPrimaryButton;
class OrvoRecordToggle;
class OrvoSecondaryButton;
class OrvoWindowConfirmation;
class TovelImageCache;

// The create and edit sheet of a workspace's own contact: header, the
// scrolling body (photo, core information, dietary preferences, warnings,
// MORE OPTIONS with the further sections) and the footer with "[ CANCEL ]"
// and the save button. It shows its model and forwards input; the model runs
// the checks and the save and outlives the sheet while a save runs.
//
// Opening it: build a model with LegacyContactFormModel::make (e.g. from
// LegacyContactFormSetup::forStore(store, LegacyContactFormMode::create()) or
// ::edit(contact)), hand it to this view, connect closeRequested() to closing
// the sheet (and the model's contactCreated / dietaryRecordChanged to the
// store), and show the view. The view calls prepareFields() itself.
class LegacyContactFormView : public QWidget
{
    Q_OBJECT

public:
    explicit LegacyContactFormView(std::shared_ptr<LegacyContactFormModel> model, TovelImageCache *images = nullptr,
                                   QWidget *parent = nullptr);
    ~LegacyContactFormView() override;

    const std::shared_ptr<LegacyContactFormModel> &model() const { return m_model; }
    // The sheet's height for a screen whose visible area is that high (0: no screen).
    static int sheetHeight(bool hasAdapter, int visibleScreenHeight);

    // --- parts, for tests ---
    LabeledTextField *field(LegacyContactField field) const { return m_fields.value(int(field)); }
    QPlainTextEdit *notesEditor() const { return m_notes; }
    // The sections MORE OPTIONS opens.
    QWidget *furtherSections() const { return m_further; }
    OrvoPrimaryButton *saveButton() const { return m_save; }
    // After a lost create, beside an equal contact that may be a colleague's.
    QAbstractButton *keepFoundButton() const { return m_keepFound; }
    QAbstractButton *createAnotherButton() const { return m_createAnother; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    OrvoWindowConfirmation *discardConfirmation() const { return m_discard; }
    QScrollArea *scrollArea() const { return m_scroll; }
    LegacyContactDietarySectionView *dietarySection() const { return m_dietary; }

signals:
    // The form is done (saved, or closed without input to keep): close the sheet.
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class PhotoPreview;

    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    QWidget *buildPhotoBlock(QWidget *parent);
    QWidget *buildCoreBlock(QWidget *parent);
    QWidget *buildFurtherSections(QWidget *parent);
    QWidget *buildRepresentationSection(QWidget *parent);
    QWidget *buildDuplicatePanel(QWidget *parent);
    QWidget *buildLockPanel(QWidget *parent);
    LabeledTextField *makeField(LegacyContactField field, const QString &caption, QWidget *parent);
    QWidget *fieldRow(QWidget *parent, QList<QWidget *> fields);
    FormText *sectionCaption(const QString &text, QWidget *parent);
    void pickPhoto();
    void refresh();
    void refreshDuplicates();
    void refreshRepresentation();

    std::shared_ptr<LegacyContactFormModel> m_model;
    QPointer<TovelImageCache> m_images;
    bool m_closing = false;

    QHash<int, LabeledTextField *> m_fields;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_photoBlock = nullptr;
    PhotoPreview *m_preview = nullptr;
    OrvoSecondaryButton *m_pickPhoto = nullptr;
    FormTextButton *m_removePhoto = nullptr;
    FormText *m_photoError = nullptr;
    FormText *m_adapterError = nullptr;
    QWidget *m_coreBlock = nullptr;
    FormText *m_instagramError = nullptr;
    FormText *m_emailCheckFailed = nullptr;
    OrvoRecordToggle *m_vip = nullptr;
    LegacyContactDietarySectionView *m_dietary = nullptr;
    QWidget *m_duplicatePanel = nullptr;
    QVBoxLayout *m_duplicateRows = nullptr;
    QList<LegacyContactDuplicate> m_shownDuplicates;
    QWidget *m_lockPanel = nullptr;
    FormText *m_lockMessage = nullptr;
    FormGlyph *m_disclosureGlyph = nullptr;
    FormTextButton *m_disclosure = nullptr;
    QWidget *m_further = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QWidget *m_countryRow = nullptr;
    QVBoxLayout *m_representationLinks = nullptr;
    QString m_shownRepresentation;
    QHash<QString, QWidget *> m_representativeBlocks;
    FormText *m_saveMessage = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
    QAbstractButton *m_keepFound = nullptr;
    QAbstractButton *m_createAnother = nullptr;
    OrvoWindowConfirmation *m_discard = nullptr;
};

} // namespace orvo
