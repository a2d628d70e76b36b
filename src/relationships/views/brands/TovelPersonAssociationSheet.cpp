/*
 * Builds a form around one association model and keeps the two in step. The constructor lays out
 * the widgets once and wires their signals to the model; input goes into the model, its changed
 * signal comes back, and refresh() rewrites texts, visibility and enabled states. The sheet keeps
 * no form data of its own, just widget pointers and a flag for the first show. The model is used
 * without a null check, so it must be non-null and stay alive for as long as the sheet can receive
 * events.
 */
#include "relationships/views/brands/TovelPersonAssociationSheet.h"

#include "design/kit/WriteControl.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/sheet/SheetParts.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

// The person, title, field label and create caption are read here once and refresh() leaves them
// alone, so a different person or kind of organisation needs a new sheet.
TovelPersonAssociationSheet::TovelPersonAssociationSheet(TovelPersonAssociation *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    const auto muted = palette::entry(palette::Name::textSecondary);
    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);

    // The person: portrait, name, role line and where the record comes from.
    const EditorialIdentity &person = model->person();
    auto *identity = new QHBoxLayout;
    identity->setSpacing(14);
    auto *portrait = new AvatarView(std::nullopt, person.name, 42, body);
    portrait->setObjectName(QStringLiteral("associatePortrait"));
    identity->addWidget(portrait, 0, Qt::AlignVCenter);
    auto *header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(themedLabel(person.name, interFont(22, FontWeight::Bold), palette::entry(palette::Name::textPrimary),
                                  body, QStringLiteral("personName")));
    if (!person.roleLine().isEmpty())
        header->addWidget(themedLabel(person.roleLine(), interFont(13), palette::entry(palette::Name::textPrimary), body));
    header->addWidget(themedLabel(person.sourceLabel(), monoFont(10), muted, body));
    identity->addLayout(header, 1);
    stack->addLayout(identity);

    // The organisation.
    auto *organisation = new QWidget;
    auto *column = new QVBoxLayout(organisation);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_search = new TovelFloatingSearchField(model->searchText(), model->searchText(), true,
                                            !model->draft().selected.has_value());
    m_search->setAccessibleName(QStringLiteral("associate-search"));
    m_search->lineEdit()->setObjectName(QStringLiteral("associate-search"));
    // A draft that already has a query shows it again. This runs before queryChanged is connected
    // below, so filling the field is not reported to the model as typing.
    m_search->setQuery(model->draft().query);
    column->addWidget(m_search);
    // The status, selection and duplicate labels start empty; the refresh() that ends the
    // constructor gives them their text and visibility before the first show.
    m_status = themedLabel(QString(), interFont(12), muted, organisation, QStringLiteral("associateStatus"));
    column->addWidget(m_status);
    m_selected = themedLabel(QString(), interFont(13, FontWeight::Semibold), palette::entry(palette::Name::textPrimary),
                             organisation, QStringLiteral("associateSelected"));
    column->addWidget(m_selected);
    stack->addWidget(new EditorialCreationField(model->fieldLabel(), organisation));
    m_outOfSearch = themedLabel(TovelPersonAssociation::outOfSearchText(), interFont(12), muted, body,
                                QStringLiteral("outOfSearch"));
    stack->addWidget(m_outOfSearch);
    m_duplicate = themedLabel(QString(), interFont(12), muted, body, QStringLiteral("duplicateNotice"));
    stack->addWidget(m_duplicate);
    m_create = new OrvoCompactButton(model->createCaption(), OrvoCompactButton::Kind::secondary, body);
    m_create->setObjectName(QStringLiteral("associateCreate"));
    connect(m_create, &QAbstractButton::clicked, model, &TovelPersonAssociation::create);
    stack->addWidget(m_create, 0, Qt::AlignLeft);
    stack->addWidget(new TovelRelationshipFeedback(model->state(), body));

    connect(m_search, &TovelFloatingSearchField::queryChanged, model, &TovelPersonAssociation::setQuery);
    connect(m_search, &TovelFloatingSearchField::selected, model, &TovelPersonAssociation::choose);
    connect(m_search, &TovelFloatingSearchField::presentedChanged, model, &TovelPersonAssociation::setPresented);

    auto *footer = new QWidget;
    const SheetButtonRow footerRow = sheetButtonBar(footer, SheetButtonsPlacement::apart, QStringLiteral("associateCancel"));
    m_cancel = footerRow.cancel;
    connect(m_cancel, &QAbstractButton::clicked, model, &TovelPersonAssociation::requestClose);
    m_confirm = new OrvoPrimaryButton(TovelPersonAssociation::confirmCaption(), footer);
    m_confirm->setObjectName(QStringLiteral("associateConfirm"));
    // confirm() is a coroutine. Its end needs no work here, hence the empty continuation: the
    // sheet learns of the outcome through the model's changed signal.
    connect(m_confirm, &QAbstractButton::clicked, model, [model] { QCoro::connect(model->confirm(), model, [] {}); });
    footerRow.row->addWidget(m_confirm);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame's close callback takes the same path as the cancel button, requestClose(), so the
    // model decides on both; Escape goes through exitCommand() instead.
    outer->addWidget(new EditorialCreationSheet(QStringLiteral("Directory"), model->title(), 520,
                                                [model] { model->requestClose(); }, body, footer, this));
    // The signal reports later changes only, so one direct call is needed to show what the model
    // holds already, for example an organisation selected in the draft.
    connect(model, &TovelPersonAssociation::changed, this, &TovelPersonAssociationSheet::refresh);
    refresh();
}

// Qt sends a show event each time the sheet is shown again, so the flag limits the load to the
// first one. It is set before the load starts, so a show event that arrives while the load runs
// cannot start a second.
void TovelPersonAssociationSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    QCoro::connect(m_model->appearanceLoad(), m_model, [] {});
}

// Runs on each changed signal and rewrites everything that can vary, whatever it was that changed.
// It must therefore give the same result when it is called twice in a row.
void TovelPersonAssociationSheet::refresh()
{
    const TovelPersonAssociation &model = *m_model;
    QList<TovelSearchSuggestion> choices;
    // Each suggestion carries the organisation's id as text beside its name, so two organisations
    // with the same name remain different choices.
    for (const TovelBrand &organisation : model.organisations())
        choices.append({uuidText(organisation.id), organisation.name, QString(), QString()});
    m_search->setChoices(std::move(choices));
    // presentedChanged is wired back to the model, so writing only on a difference keeps a refresh
    // from sending the same value round again.
    if (m_search->presented() != model.presented())
        m_search->setPresented(model.presented());
    m_status->setText(model.statusText());
    m_status->setVisible(model.status() != TovelPersonAssociation::Status::none);
    const std::optional<TovelBrand> selected = model.selectedOrganisation();
    // Without a selection the text is cleared as well as hidden, so code reading selectedLabel()
    // never meets the previous name. The duplicate notice below is treated the same way.
    m_selected->setText(selected ? selected->name : QString());
    m_selected->setVisible(selected.has_value());
    m_outOfSearch->setVisible(model.showsOutOfSearch());
    const std::optional<QString> duplicate = model.duplicateText();
    m_duplicate->setText(duplicate.value_or(QString()));
    m_duplicate->setVisible(duplicate.has_value());
    // Off for the Directory's right or the workspace's mode, they say which.
    setWriteControlState(*m_create, model.canCreate(), model.state().actionRefusal(QStringLiteral("brand_create")));
    // Read once, so the confirm and cancel buttons agree within a refresh. A complete draft is not
    // enough to confirm: while the state is busy the button stays off, which keeps a second click
    // from starting another confirm().
    const bool busy = model.state().isBusy();
    setWriteControlState(*m_confirm, !busy && model.canConfirm(),
                         model.state().actionRefusal(QStringLiteral("association_add")));
    holdSheetOpenWhileSending({m_cancel}, busy);
}

void TovelPersonAssociationSheet::keyPressEvent(QKeyEvent *event)
{
    // Arrives here when the focused child leaves the key unhandled. Accepting it stops it from
    // travelling on to the parent widgets, where it could close something else as well; other keys
    // take the base class's way.
    if (event->key() == Qt::Key_Escape) {
        m_model->exitCommand();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
