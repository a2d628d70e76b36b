// The two sheets over a Story's collection: the folder editor and the
// question before a reference or folder is deleted.
#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

using namespace moodboard_parts;

// The folder editor's content: it may not be left while the store works on
// a change or holds one unfinished. Its own class lets the tables tell this
// sheet apart from the others.
class MoodboardFolderEditor final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    MoodboardFolderEditor(EditorialMoodboardState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(&state)
    {
    }

    bool refusesClose() const override { return m_state && m_state->hasPendingWork(); }

private:
    QPointer<EditorialMoodboardState> m_state;
};

QWidget *EditorialMoodboardView::folderEditor(QDialog &dialog)
{
    auto *editor = new MoodboardFolderEditor(*m_state, &dialog);
    editor->setObjectName(QStringLiteral("folderEditor"));
    setThemedBackground(editor, palette::entry(palette::Name::canvas));
    editor->setFixedWidth(500);
    QVBoxLayout *rows = column(editor, 24);
    rows->setContentsMargins(30, 30, 30, 30);
    rows->addWidget(themedLabel(m_editing ? QStringLiteral("Rename folder") : QStringLiteral("New folder"),
                                interFont(24, FontWeight::Bold), ink(), editor));
    rows->addWidget(themedDivider(editor));
    auto *field = new QLineEdit(editor);
    field->setObjectName(QStringLiteral("folderName"));
    field->setPlaceholderText(QStringLiteral("Folder name"));
    field->setAccessibleName(QStringLiteral("Folder name"));
    field->setText(m_openingName);
    applyEditorialPlainFieldStyle(field);
    rows->addWidget(field);
    QLabel *notice = themedLabel(QString(), interFont(12), muted(), editor, QStringLiteral("folderNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    rows->addWidget(notice);
    rows->addWidget(themedDivider(editor));
    const SheetButtonRow folderButtons = sheetButtonRow(editor, SheetButtonsPlacement::apart,
                                                        QStringLiteral("cancelFolder"));
    QHBoxLayout *buttons = folderButtons.row;
    OrvoSecondaryButton *cancel = folderButtons.cancel;
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_folderSheet->setRequested(false); });
    auto *save = new OrvoPrimaryButton(m_editing ? QStringLiteral("[ SAVE ]") : QStringLiteral("[ CREATE FOLDER ]"),
                                       editor);
    save->setObjectName(QStringLiteral("saveFolder"));
    // What the store says now: its notice, and whether a change may start.
    const auto update = [this, field, notice, cancel, save] {
        if (!m_state)
            return;
        const QString said = m_state->notice().value_or(QString());
        if (notice->text() != said)
            notice->setText(said);
        notice->setVisible(m_state->notice().has_value());
        holdSheetOpenWhileSending({cancel}, m_state->busy());
        // Off while writes are blocked, saying why on itself.
        const bool editable = editingAllowed();
        setWriteControlState(*save, editable && !field->text().trimmed().isEmpty(),
                             editable ? std::nullopt : m_state->writeRefusal());
    };
    update();
    connect(field, &QLineEdit::textChanged, save, update);
    connect(m_state, &WorkspaceStore::changed, editor, update);
    connect(save, &QAbstractButton::clicked, this, [this, field] {
        if (!m_state)
            return;
        std::optional<EditorialAssetFolder> folder;
        for (const EditorialAssetFolder &existing : m_state->folders()) {
            if (m_editing && existing.id == *m_editing)
                folder = existing;
        }
        const auto kind = folder ? EditorialAssetOrganisationKind::rename : EditorialAssetOrganisationKind::create;
        QPointer<EditorialMoodboardView> self(this);
        QPointer<QWidget> sheet(field->window());
        // The name as typed; the sheet closes only once the change is saved.
        QCoro::connect(m_state->organise(kind, folder, field->text(), std::nullopt, std::nullopt), this,
                       [self, sheet](bool saved) {
                           if (self && saved && sheet && self->m_folderSheet->dialog() == sheet)
                               self->m_folderSheet->setRequested(false);
                       });
    });
    buttons->addWidget(save);
    rows->addLayout(buttons);
    return editor;
}

void EditorialMoodboardView::askToDelete(Deletion deletion)
{
    // A new question is a new sheet: the one shown goes first.
    m_deletionSheet->setRequested(false);
    m_deletion = std::move(deletion);
    m_deletionSheet->setRequested(true);
}

QWidget *EditorialMoodboardView::deletionQuestion(QDialog &dialog)
{
    if (!m_state || !m_deletion)
        return nullptr;
    // A folder's deletion whatever reference the question also holds.
    const bool folder = m_deletion->folder.has_value();
    auto *sheet = new QWidget(&dialog);
    sheet->setObjectName(QStringLiteral("deletionSheet"));
    setThemedBackground(sheet, palette::entry(palette::Name::canvas));
    sheet->setFixedWidth(540);
    QVBoxLayout *rows = column(sheet, 24);
    rows->setContentsMargins(30, 30, 30, 30);
    rows->addWidget(themedLabel(folder ? QStringLiteral("Delete folder?") : QStringLiteral("Delete reference?"),
                                interFont(24, FontWeight::Bold), ink(), sheet, QStringLiteral("deletionTitle")));
    rows->addWidget(themedDivider(sheet));
    const QString subject = folder                ? m_deletion->folder->name
                            : m_deletion->reference ? referenceName(*m_deletion->reference)
                                                    : QStringLiteral("Reference");
    QLabel *name = themedLabel(subject, interFont(15, FontWeight::Medium), ink(), sheet,
                               QStringLiteral("deletionSubject"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    rows->addWidget(name);
    QLabel *line = themedLabel(
        folder ? QStringLiteral("Its references will return to the main collection. No files will be deleted.")
               : QStringLiteral("It will leave this Story\u2019s collection. You can restore it from Recently deleted "
                                "for 30 days."),
        interFont(13), muted(), sheet, QStringLiteral("deletionLine"));
    line->setWordWrap(true);
    rows->addWidget(line);
    rows->addWidget(themedDivider(sheet));
    const SheetButtonRow deletionButtons = sheetButtonRow(sheet, SheetButtonsPlacement::apart,
                                                          QStringLiteral("cancelDeletion"));
    QHBoxLayout *buttons = deletionButtons.row;
    OrvoSecondaryButton *cancel = deletionButtons.cancel;
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_deletionSheet->setRequested(false); });
    auto *remove = new OrvoDestructiveButton(folder ? QStringLiteral("[ DELETE FOLDER ]")
                                                    : QStringLiteral("[ DELETE REFERENCE ]"),
                                             sheet);
    remove->setObjectName(QStringLiteral("confirmDeletion"));
    const auto update = [this, remove] {
        const bool editable = editingAllowed();
        setWriteControlState(*remove, editable, editable ? std::nullopt : m_state->writeRefusal());
    };
    update();
    connect(m_state, &WorkspaceStore::changed, sheet, update);
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (!m_state || !m_deletion || !editingAllowed())
            return;
        // The sheet closes before the server answers; a refusal comes back as
        // the store's notice.
        const Deletion deletion = *std::exchange(m_deletion, std::nullopt);
        m_deletionSheet->setRequested(false);
        if (deletion.folder)
            start(this, m_state->organise(EditorialAssetOrganisationKind::remove, *deletion.folder, std::nullopt,
                                          std::nullopt, std::nullopt));
        else if (deletion.reference)
            start(this, m_state->perform(EditorialAssetActionKind::detach, *deletion.reference));
    });
    buttons->addWidget(remove);
    rows->addLayout(buttons);
    return sheet;
}

} // namespace orvo

#include "EditorialMoodboardSheets.moc"
