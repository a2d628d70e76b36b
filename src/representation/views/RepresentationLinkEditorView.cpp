/*
 * Lays out the link editor sheet once, from the model's inputs, and afterwards only shows, hides
 * and refills what was built. Edits are written into the model, whose changed signal runs
 * refresh() to bring the widgets back in line with it. Contact matches take a second path, from
 * the contact search straight into the suggestion list. Closing by button, Escape or window is
 * handed to the model, and the discard and removal prompts are opened from its flags and report
 * their answers to it. The factory at the end ties the lifetime of the model and the search to the
 * view.
 */
#include "representation/views/RepresentationLinkEditorView.h"

#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFieldBox.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/views/RepresentationLinkEditorAgencyChooser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

QString linkEditorCapitalised(const QString &text)
{
    return RepresentationLinkEditorModel::capitalised(text);
}

// Turns the stored value into its caption. Anything other than "represents", an unknown value
// included, reads as "Works for".
QString linkEditorAssociation(const QString &value)
{
    return value == QLatin1String("represents") ? QStringLiteral("Represents") : QStringLiteral("Works for");
}

QToolButton *linkEditorPlainButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setFont(interFont(12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The suggestion rows of the contact matches.
QList<TovelSearchSuggestion> linkEditorSuggestions(const QList<EditorialIdentity> &matches)
{
    QList<TovelSearchSuggestion> rows;
    for (const EditorialIdentity &identity : matches) {
        // An email that is present wins over the role, even if it is empty text. A contact with no
        // email and the role "Manager" shows "Manager"; one with neither shows no detail.
        const QString detail = identity.email ? *identity.email : identity.role.value_or(QString());
        // The key comes back through the field's selected signal and is looked up again with
        // match(), so it has to be the contact search's own key.
        rows.append({RepresentationContactSearch::stableKey(identity), identity.name, detail, identity.sourceLabel()});
    }
    return rows;
}

} // namespace

// Makes a line edit that starts with the bound string's text and writes each keystroke back to it.
// The raw pointer is kept in the connection, so the string must live as long as the edit does; the
// callers pass members of the model.
QLineEdit *RepresentationLinkEditorView::field(const QString &name, const QString &placeholder, QString *bound)
{
    auto *edit = new QLineEdit(*bound);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    // textEdited fires for the user's typing but not for setText(), so when refresh() fills a
    // field it neither writes to the model nor marks it as edited.
    connect(edit, &QLineEdit::textEdited, this, [this, bound](const QString &text) {
        *bound = text;
        m_model->edited();
    });
    return edit;
}

RepresentationLinkEditorView::RepresentationLinkEditorView(RepresentationLinkEditorModel *model,
                                                           RepresentationContactSearch *search, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_contacts(search)
{
    const auto &in = model->inputs();
    auto *body = new QWidget;
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(24, 24, 24, 24);
    fields->setSpacing(16);
    const auto boxed = [](QWidget *content) {
        auto *box = new EditorialFieldBox;
        box->addWidget(content, 1);
        return box;
    };

    // Present only when an existing agent is being replaced; otherwise m_remove stays null and
    // refresh() skips it.
    if (in.replacing) {
        auto *current = new QWidget(body);
        auto *line = new QHBoxLayout(current);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new EditorialCreationField(
            QStringLiteral("Current agent"),
            new WrappingLabel(in.replacing->person.name, interFont(14, FontWeight::Bold),
                              palette::entry(palette::Name::textPrimary), current)), 1);
        auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE AGENT ]"), current);
        remove->setObjectName(QStringLiteral("removeAgent"));
        m_remove = remove;
        // Removes nothing yet. It raises a flag in the model, refresh() presents the prompt from
        // that flag, and only the prompt's confirmation calls removeAgent().
        connect(remove, &QAbstractButton::clicked, model, [model] { model->setConfirmingRemoval(true); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        fields->addWidget(current);
    }

    // The contact: searched, created or chosen.
    m_searchBlock = new QWidget(body);
    auto *searchColumn = new QVBoxLayout(m_searchBlock);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(6);
    m_search = new TovelFloatingSearchField(QStringLiteral("Search Directory"), QStringLiteral("Directory contacts"),
                                            false, false);
    m_search->lineEdit()->setObjectName(QStringLiteral("contactSearch"));
    m_search->useSearchRow();
    searchColumn->addWidget(new EditorialCreationField(QStringLiteral("Contact"), m_search));
    m_searchError = themedLabel(QStringLiteral("Directory search could not be loaded."), interFont(12),
                                palette::entry(palette::Name::warning), m_searchBlock);
    searchColumn->addWidget(m_searchError);
    // Without the right to create contacts the button is not built and m_createLink stays null.
    if (in.canCreate) {
        QToolButton *create = linkEditorPlainButton(QStringLiteral("Create and link a contact"), m_searchBlock);
        connect(create, &QToolButton::clicked, model, &RepresentationLinkEditorModel::startCreating);
        m_createLink = create;
        searchColumn->addWidget(create, 0, Qt::AlignLeft);
    }
    fields->addWidget(m_searchBlock);
    // The text goes to two places: the model keeps the query for the editor, while the contact
    // search uses it to find matches.
    connect(m_search, &TovelFloatingSearchField::queryChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        m_contacts->setQuery(text);
    });
    // The field gives back only a key. If it no longer matches a contact, the model's choice is
    // left as it is.
    connect(m_search, &TovelFloatingSearchField::selected, this, [this](const QString &id) {
        if (auto picked = m_contacts->match(id))
            m_model->choose(*picked);
    });
    // New matches touch only the suggestions and the error line, without a full refresh() of the
    // sheet.
    connect(m_contacts, &RepresentationContactSearch::changed, this, [this] {
        m_search->setChoices(linkEditorSuggestions(m_contacts->matches()));
        m_searchError->setVisible(m_contacts->failed());
    });

    // Built whether or not creation is allowed, and kept hidden by refresh() until the model is in
    // its creating state.
    m_createBlock = new QWidget(body);
    auto *createColumn = new QVBoxLayout(m_createBlock);
    createColumn->setContentsMargins(0, 0, 0, 0);
    createColumn->setSpacing(16);
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    names->addWidget(new EditorialCreationField(
        QStringLiteral("First name"), boxed(field(QStringLiteral("firstName"), QStringLiteral("First name"), &model->firstName))));
    names->addWidget(new EditorialCreationField(
        QStringLiteral("Last name"), boxed(field(QStringLiteral("lastName"), QStringLiteral("Last name"), &model->lastName))));
    createColumn->addLayout(names);
    createColumn->addWidget(new EditorialCreationField(
        QStringLiteral("Email · optional"), boxed(field(QStringLiteral("email"), QStringLiteral("Email"), &model->email))));
    createColumn->addWidget(new EditorialCreationField(
        QStringLiteral("Phone · optional"), boxed(field(QStringLiteral("phone"), QStringLiteral("Phone"), &model->phone))));
    QToolButton *existing = linkEditorPlainButton(QStringLiteral("Choose existing contact"), m_createBlock);
    connect(existing, &QToolButton::clicked, model, &RepresentationLinkEditorModel::chooseExisting);
    createColumn->addWidget(existing, 0, Qt::AlignLeft);
    fields->addWidget(m_createBlock);

    m_chosenBlock = new QWidget(body);
    auto *chosenColumn = new QVBoxLayout(m_chosenBlock);
    chosenColumn->setContentsMargins(0, 0, 0, 0);
    // The contact's name as the Directory holds it, over two lines at most.
    auto *chosenName = new WrappingLabel(QString(), interFont(14, FontWeight::Bold),
                                         palette::entry(palette::Name::textPrimary), m_chosenBlock,
                                         QStringLiteral("chosenName"));
    chosenName->setMaximumLines(2);
    m_chosenName = chosenName;
    QToolButton *change = linkEditorPlainButton(QStringLiteral("Change person"), m_chosenBlock);
    // Choosing nothing clears the contact, which brings the search block back at the next
    // refresh().
    connect(change, &QToolButton::clicked, this, [this] { m_model->choose(std::nullopt); });
    auto *chosenInner = new QWidget;
    auto *chosenLine = new QVBoxLayout(chosenInner);
    chosenLine->setContentsMargins(0, 0, 0, 0);
    chosenLine->addWidget(m_chosenName);
    chosenLine->addWidget(change, 0, Qt::AlignLeft);
    chosenColumn->addWidget(new EditorialCreationField(QStringLiteral("Contact"), chosenInner));
    fields->addWidget(m_chosenBlock);

    // One of three variants is built: a read-only summary when replacing an agent, association and
    // title for an organisation, or role and agency otherwise. Replacing is tested first, so it
    // wins if an organisation is set as well. The widgets of the other variants stay null.
    if (in.replacing) {
        // Absent parts leave no stray separator: an agency "North" with the scope "Europe" reads
        // "North · Europe", and the scope alone reads "Europe".
        QStringList parts;
        if (in.replacing->agency)
            parts.append(*in.replacing->agency);
        if (!in.replacing->scope.isEmpty())
            parts.append(in.replacing->scope);
        fields->addWidget(new WrappingLabel(parts.join(QStringLiteral(" · ")), interFont(12),
                                            palette::entry(palette::Name::textSecondary), body));
    } else if (in.organisation) {
        auto *menu = new QMenu(this);
        for (const QString &value : {QStringLiteral("works_for"), QStringLiteral("represents")}) {
            // The model gets the raw value, not the caption. The field's own caption follows when
            // refresh() reads the model again.
            menu->addAction(linkEditorAssociation(value), this, [this, value] {
                m_model->association = value;
                m_model->edited();
            });
        }
        m_association = new EditorialSelectionField(linkEditorAssociation(model->association),
                                                    QStringLiteral("Association"), menu);
        fields->addWidget(new EditorialCreationField(QStringLiteral("Association"), m_association));
        fields->addWidget(new EditorialCreationField(
            QStringLiteral("Role or title · optional"),
            boxed(field(QStringLiteral("roleTitle"), QStringLiteral("Role or title"), &model->role))));
    } else {
        auto *menu = new QMenu(this);
        for (const QString &value : RepresentationLinkEditorModel::capacities()) {
            menu->addAction(linkEditorCapitalised(value), this, [this, value] {
                m_model->capacity = value;
                m_model->edited();
            });
        }
        m_role = new EditorialSelectionField(linkEditorCapitalised(model->capacity),
                                             QStringLiteral("Representation role"), menu);
        fields->addWidget(new EditorialCreationField(QStringLiteral("Role"), m_role));
        // In a story's review there is no agency choice, so agencyChooser() returns null there, as
        // it does for the replacing and organisation variants.
        if (!in.storyRecovery) {
            m_agencies = new RepresentationLinkEditorAgencyChooser(model, body);
            fields->addWidget(new EditorialCreationField(QStringLiteral("Agency"), m_agencies));
        }
    }
    // When an agent is replaced the scope already stands in the summary above and cannot be edited
    // here.
    if (!in.replacing) {
        QLineEdit *scope = field(QStringLiteral("scope"), QStringLiteral("Territory or scope"), &model->scope);
        scope->setAccessibleName(QStringLiteral("Representation scope"));
        fields->addWidget(new EditorialCreationField(QStringLiteral("Territory or scope · optional"), boxed(scope)));
    }
    // The input is a callable that also serves as the switch: if it is set, the source field is
    // shown and the call may supply one more widget. A null result adds nothing.
    if (in.storyRecovery) {
        QLineEdit *source
            = field(QStringLiteral("provenance"), QStringLiteral("How you know this representation"), &model->provenance);
        source->setAccessibleName(QStringLiteral("Representation source"));
        fields->addWidget(new EditorialCreationField(QStringLiteral("Source"), boxed(source)));
        if (QWidget *pending = in.storyRecovery(body))
            fields->addWidget(pending);
    }
    m_error = themedLabel(QString(), interFont(12), palette::entry(palette::Name::warning), body,
                          QStringLiteral("error"));
    m_error->setWordWrap(true);
    fields->addWidget(m_error);

    auto *footer = new QWidget;
    const SheetButtonRow footerRow = sheetButtonBar(footer, SheetButtonsPlacement::apart, QStringLiteral("link-cancel"));
    connect(footerRow.cancel, &QAbstractButton::clicked, model, &RepresentationLinkEditorModel::requestClose);
    m_save = new OrvoPrimaryButton(model->footerCaption(), footer);
    m_save->setObjectName(QStringLiteral("link-save"));
    // save() is a coroutine started from an ordinary signal. The empty continuation is tied to the
    // model, so nothing is called back on it once it is gone.
    connect(m_save, &QAbstractButton::clicked, model, [model] { QCoro::connect(model->save(), model, [] {}); });
    footerRow.row->addWidget(m_save);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new EditorialCreationSheet(in.subjectName, model->title(), 520,
                                                [model] { model->requestClose(); }, body, footer, this));

    // Only an explicit confirmation discards the edits. Cancelling and dismissing the prompt both
    // answer no, so the model is not left waiting.
    m_discard = discardPrompt(this, {QStringLiteral("Discard this association?"), QStringLiteral("Discard edit")});
    connect(m_discard, &OrvoWindowConfirmation::confirmed, model, [model] { model->answerDiscard(true); });
    connect(m_discard, &OrvoWindowConfirmation::cancelled, model, [model] { model->answerDiscard(false); });
    connect(m_discard, &OrvoWindowConfirmation::dismissed, model, [model] { model->answerDiscard(false); });
    m_removal = new OrvoWindowConfirmation(this, QStringLiteral("Remove agent?"), model->removalMessage(),
                                           QStringLiteral("Remove agent"), QStringLiteral("Cancel"), true);
    // However the prompt closes, the model's flag is cleared. If it stayed set, the next refresh()
    // would find flag and prompt in disagreement and present it again.
    connect(m_removal, &OrvoWindowConfirmation::presentedChanged, model, [model](bool presented) {
        if (!presented)
            model->setConfirmingRemoval(false);
    });
    connect(m_removal, &OrvoWindowConfirmation::confirmed, model,
            [model] { QCoro::connect(model->removeAgent(), model, [] {}); });
    // The order matters: subscribe, bring the widgets in line, then start loading, so that a
    // change announced right at the start of the load already reaches finished widgets.
    connect(model, &RepresentationLinkEditorModel::changed, this, &RepresentationLinkEditorView::refresh);
    refresh();
    model->startAgencyLoad();
}

// Copies the whole state of the model into the widgets and can be run at any time. It runs after
// each model change and when the write refusal changes. Widgets that exist only in some variants
// are checked for null first.
void RepresentationLinkEditorView::refresh()
{
    const RepresentationLinkEditorModel &model = *m_model;
    // Exactly one of the three contact blocks shows. Creating wins over a chosen contact;
    // otherwise a chosen contact shows its name, and with none the search is offered.
    m_searchBlock->setVisible(!model.creating() && !model.chosen());
    m_searchError->setVisible(m_contacts->failed());
    m_createBlock->setVisible(model.creating());
    m_chosenBlock->setVisible(!model.creating() && model.chosen().has_value());
    if (model.chosen())
        m_chosenName->setText(model.chosen()->name);
    if (model.creating()) {
        // The names the query was split into, and what else the model holds.
        for (auto [name, value] : {std::pair{QStringLiteral("firstName"), model.firstName},
                                   std::pair{QStringLiteral("lastName"), model.lastName},
                                   std::pair{QStringLiteral("email"), model.email},
                                   std::pair{QStringLiteral("phone"), model.phone}}) {
            auto *edit = m_createBlock->findChild<QLineEdit *>(name);
            // Text that already agrees is left alone, because setText() would move the cursor to
            // the end while the user types in the middle of a name.
            if (edit && edit->text() != value)
                edit->setText(value);
        }
    }
    if (m_role)
        m_role->setValue(linkEditorCapitalised(model.capacity));
    m_error->setVisible(model.error().has_value());
    m_error->setText(model.error().value_or(QString()));
    m_save->setText(model.saving() ? QStringLiteral("[ SAVING… ]") : model.footerCaption());
    // Two separate conditions go in: whether the model is ready to save, and the refusal that
    // comes from outside the editor.
    setWriteControlState(*m_save, model.canSave(), m_refusal);
    // Removal has no readiness condition of its own, so only a refusal can turn it off.
    if (m_remove)
        setWriteControlState(*m_remove, true, m_refusal);
    // It starts a new contact to link: off with the reason while links may not be saved.
    if (m_createLink)
        setWriteControlState(*m_createLink, true, m_refusal);
    // Disabling the view disables its child widgets too, so the fields cannot change while their
    // values are being saved.
    setEnabled(!model.saving());
    // The prompt is touched only when it disagrees with the model, since its own signals lead back
    // into the model and from there to here.
    if (model.confirmingDiscard() != m_discard->isPresented())
        m_discard->setPresented(model.confirmingDiscard());
    if (m_association)
        m_association->setValue(linkEditorAssociation(model.association));
    if (model.confirmingRemoval() != m_removal->isPresented())
        m_removal->setPresented(model.confirmingRemoval());
    // A caption or block that changed its size is placed on this turn.
    placeNowWithin(*this);
}

void RepresentationLinkEditorView::setWriteRefusal(std::optional<QString> refusal)
{
    // An unchanged refusal is ignored, so the opener may pass on the same value repeatedly without
    // cost.
    if (refusal == m_refusal)
        return;
    m_refusal = std::move(refusal);
    refresh();
}

// The window is looked up on show because the view may be placed in its dialog only after
// construction. Remembering it avoids installing the filter again at each show, and a view that is
// its own window installs none.
void RepresentationLinkEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sheet is this view's window (its dialog).
    if (QWidget *sheet = window(); sheet != this && sheet != m_closeWatched) {
        sheet->installEventFilter(this);
        m_closeWatched = sheet;
    }
}

// Turns the window's close into the model's close request when closing now would interrupt a save
// or lose edits. In other cases, including edits with a pending change in the inputs, the close
// goes through.
bool RepresentationLinkEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_closeWatched && event->type() == QEvent::Close) {
        const RepresentationLinkEditorModel &model = *m_model;
        if (model.saving() || (model.hasUnsavedEdits() && !model.inputs().hasPendingChange)) {
            // Both steps are needed: ignoring the event tells Qt that the close was refused, and
            // returning true keeps the window from handling it itself.
            event->ignore();
            m_model->requestClose();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape is accepted here so that it does not travel on to the enclosing dialog, which by default
// would close without asking the model.
void RepresentationLinkEditorView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model->handleExitCommand();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Creates the model and the search first because the view's constructor uses both, then makes them
// children of the view so that they are deleted with it.
RepresentationLinkEditorView *makeRepresentationLinkEditor(RepresentationLinkEditorModel::Inputs inputs,
                                                           QWidget *parent)
{
    // Copied before the inputs are moved into the model; afterwards inputs.client could no longer
    // be relied on.
    const std::shared_ptr<EditorialClient> client = inputs.client;
    auto *model = new RepresentationLinkEditorModel(std::move(inputs));
    auto *search = new RepresentationContactSearch(client);
    auto *view = new RepresentationLinkEditorView(model, search, parent);
    model->setParent(view);
    search->setParent(view);
    return view;
}

} // namespace orvo
