// The relationship walk's moves beside its store (RelationshipWalkStore.h):
// a new brand's name typed key by key while the session ends or the operator
// signs out, held by the library's form through the sign-in; the library
// closed and opened again; the colleague's changes at the stand-in.
#include "RelationshipWalkStore.h"

#include "appstate/AppState.h"

#include <utility>

namespace orvo::test::relationship_walk {

namespace {
constexpr char kForeignBrand[] = "A brand kept for another operator";
} // namespace

QCoro::Task<void> RelationshipWalkStore::typeDraft(WalkRandom &random)
{
    m_draft.reset();
    goToPage(false);
    TovelBrandEditorView *form = openForm(std::nullopt);
    if (!form && !openForm(QUuid(kWalkBrand)) && walkPress(m_view->newButton()))
        form = openForm(std::nullopt);
    QPointer<QLineEdit> field = form ? form->nameField() : nullptr;
    if (!field)
        co_return;
    field->setFocus();
    field->selectAll();
    // One line, as the field holds it (a Return would press the save).
    const QString name = QStringLiteral("D%1 ").arg(m_brandNames.size() + 1) + walk_values::name(random, 24).replace(u'\n', u' ');
    QCoro::Task<void> typing = walkTypeSlowly(field.data(), name);
    co_await std::move(typing);
    // What the field took is what the operator finds again.
    if (field)
        m_draft = Draft{field->text()};
}

// The session's end resets the relationships until the sign-in is back and
// the workspace read again; the library's new brand's form holds the draft
// then (its window's, whether shown or behind the lead's page).
void RelationshipWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    const AppState *app = m_state().appState();
    const TovelSessionGate gate = app ? app->sessionGate() : TovelSessionGate::open;
    if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable
        || m_state().phase() != EditorialLoad::loaded)
        return;
    const Draft draft = *std::exchange(m_draft, std::nullopt);
    TovelBrandEditorView *form = nullptr;
    const QList<TovelBrandEditorView *> forms =
        m_view ? m_view->findChildren<TovelBrandEditorView *>() : QList<TovelBrandEditorView *>();
    for (TovelBrandEditorView *each : forms) {
        if (each->isVisibleTo(m_view.get()) && each->model() && !each->model()->brand())
            form = each;
    }
    if (!form || !form->nameField()) {
        checks.fail(WalkRule::inputKept,
                    QStringLiteral("the new brand's first draft of its name \"%1\" is gone with its form").arg(draft.name));
        return;
    }
    checks.expect(WalkRule::inputKept, form->nameField()->text() == draft.name,
                  QStringLiteral("the new brand's first draft of its name \"%1\" reads \"%2\"")
                      .arg(draft.name, form->nameField()->text()));
}

void RelationshipWalkStore::openLibrary()
{
    m_library = std::make_unique<TovelBrandLibrary>(
        m_state(), TovelBrandLibrary::Opener{TovelOrganisationKind::brand(), QUuid(kWalkBrand), {}, {}, {}});
    m_view = std::make_unique<TovelBrandLibraryView>(m_library.get());
    m_view->resize(1000, 700);
}

QCoro::Task<void> RelationshipWalkStore::reopenLibrary()
{
    QCoro::Task<void> closing = closeLibrary();
    co_await std::move(closing);
    goToPage(false);
}

// The library's window closed (its form and typing with it, the operator's
// own doing); the lead's page is what is left.
QCoro::Task<void> RelationshipWalkStore::closeLibrary()
{
    m_draft.reset();
    m_view.reset();
    m_library.reset();
    goToPage(true);
    co_return;
}

QCoro::Task<void> RelationshipWalkStore::colleagueAddsBrand()
{
    const QJsonObject sent = insideOf() ? insideOf()->jsonBody().toObject() : QJsonObject();
    if (sent.value("p_action").toString() != QLatin1String("brand_create"))
        co_return;
    QJsonObject brand = relationshipRowOf(m_data().brands, kWalkBrand) ? *relationshipRowOf(m_data().brands, kWalkBrand) : QJsonObject();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    brand.insert("id", id);
    brand.insert("name", sent.value("p_payload").toObject().value("name").toString().trimmed());
    brand.insert("revision", 1);
    // Not a change of the operator's records: it excuses nothing they were shown.
    m_colleague.brands.insert(id);
    m_data().brands.append(brand);
    co_return;
}

QCoro::Task<void> RelationshipWalkStore::colleagueArchivesBrand()
{
    const QJsonObject sent = insideOf() ? insideOf()->jsonBody().toObject() : QJsonObject();
    if (insideOf() && sent.value("p_action").toString() != QLatin1String("brand_edit"))
        co_return;
    for (QJsonObject &brand : m_data().brands) {
        if (brand.value("id").toString().compare(kWalkBrand, Qt::CaseInsensitive) != 0 || brand.value("archived").toBool())
            continue;
        brand.insert("archived", true);
        brand.insert("revision", brand.value("revision").toInteger() + 1);
        m_colleague.brandArchivedAt = step();
        m_colleague.changedAt = step();
    }
    co_return;
}

QCoro::Task<void> RelationshipWalkStore::colleagueEdits(WalkRandom &random, QList<QJsonObject> &rows, QString id,
                                                    const char *column)
{
    for (QJsonObject &row : rows) {
        if (row.value("id").toString().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        row.insert(QLatin1String(column), QStringLiteral("Colleague: ") + walk_values::text(random, 60).trimmed());
        row.insert("revision", row.value("revision").toInteger() + 1);
        m_colleague.changedAt = step();
    }
    co_return;
}

// A copy another operator's change left under this operator's key is
// offered for discarding, never sent.
void RelationshipWalkStore::checkForeignNeverSent(WalkChecks &checks)
{
    for (const QJsonObject &brand : m_data().brands) {
        if (brand.value("name").toString() == QLatin1String(kForeignBrand))
            checks.fail(WalkRule::once, QStringLiteral("a new brand kept for another operator was sent"));
    }
}

// A new brand of another operator in this workspace, kept under this
// operator's key (as a shared computer may leave it).
std::optional<WalkKeychainItem> RelationshipWalkStore::foreignItem()
{
    const std::optional<QString> &scope = m_state().scope();
    if (!scope)
        return std::nullopt;
    const QUuid tenant(scope->section(u':', 0, 0));
    const QUuid other(QStringLiteral("a1000000-0000-4000-8000-0000000000f9"));
    const EditorialMutation kept = EditorialMutation::create(
        tenant, other, QStringLiteral("brand_create"),
        {{QStringLiteral("name"), EditorialJSON::string(QString::fromLatin1(kForeignBrand))}});
    return WalkKeychainItem{EditorialJournal::service(), *scope, EditorialMutation::encodeList({kept})};
}

} // namespace orvo::test::relationship_walk
