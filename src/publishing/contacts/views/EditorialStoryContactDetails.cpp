/*
 * Shows one story candidate in a contact card and rebuilds the card's content whenever the desk
 * changes. The constructor connects to the desk's change signal and starts check, which reloads
 * the desk with m_checking set. Each redraw looks the candidate up in the desk by m_candidateId
 * instead of keeping a copy, then hands the card a new body and footer. These show progress, a
 * retry note or the full details, depending on m_checking and the candidate's state. Opening the
 * person reloads the desk once more before the callback is called.
 */
#include "publishing/contacts/views/EditorialStoryContactDetails.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvo {
namespace {

QLabel *storyContactLine(const QString &text, const QFont &font, palette::Name color, const QString &name,
                         QWidget *parent)
{
    QLabel *label = themedLabel(text, font, palette::entry(color), parent, name);
    label->setWordWrap(true);
    return label;
}

// A candidate the desk no longer holds counts as unavailable, just like one whose state is any
// text other than "available".
bool storyContactAvailable(const std::optional<EditorialCandidate> &candidate)
{
    return candidate && candidate->identity.state == QLatin1String("available");
}

} // namespace

// The desk is kept by reference and must outlive this widget. The close callback is called without
// a test, so it must not be empty; openIdentity and representation may be, and are tested before
// use.
EditorialStoryContactDetails::EditorialStoryContactDetails(EditorialDeskState &desk, QUuid candidateId,
                                                           std::function<void(EditorialIdentity)> openIdentity,
                                                           std::function<void()> close, Representation representation,
                                                           DirectoryState *directory, QWidget *parent,
                                                           TovelImageCache *images)
    : QWidget(parent), m_desk(desk), m_candidateId(candidateId), m_openIdentity(std::move(openIdentity)),
      m_close(std::move(close)), m_representation(std::move(representation))
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_card = new EditorialContactCard(QStringLiteral("Unavailable"), [this] { m_close(); }, nullptr, nullptr,
                                      std::nullopt, directory, this, images);
    frame->addWidget(m_card);
    connect(&m_desk, &EditorialDeskState::changed, this, [this] { redraw(); });
    redraw();
    check();
}

// Sets the flag and redraws first so that the progress bar shows during the load, then clears it
// and redraws again, since body and footer read the flag only while they are being built. The
// widget is the context of the continuation, which therefore does not run once the widget is
// destroyed.
void EditorialStoryContactDetails::check()
{
    m_checking = true;
    redraw();
    QCoro::connect(m_desk.load(true, false, false), this, [this] {
        m_checking = false;
        redraw();
    });
}

void EditorialStoryContactDetails::redraw()
{
    const std::optional<EditorialCandidate> candidate = editorialStoryCandidate(m_desk, m_candidateId);
    m_card->setPerson(candidate ? candidate->identity.name.toUpper() : QStringLiteral("Unavailable"),
                      candidate ? std::optional<EditorialIdentity>(candidate->identity) : std::nullopt);
    // C++ does not fix which of the two calls runs first, so body and footer each look up the
    // candidate themselves and must not rely on each other's effects.
    m_card->setContent(body(), footer());
}

QWidget *EditorialStoryContactDetails::body()
{
    auto *body = new QWidget();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Tested before the candidate, so details the desk already holds stay hidden until the check
    // is finished.
    if (m_checking) {
        QProgressBar *progress = busyBar(body);
        progress->setMaximumWidth(160);
        column->addWidget(progress);
        column->addWidget(storyContactLine(QStringLiteral("Checking contact details…"), interFont(13),
                                           palette::Name::textSecondary, QStringLiteral("checking"), body));
        return body;
    }
    const std::optional<EditorialCandidate> candidate = editorialStoryCandidate(m_desk, m_candidateId);
    if (!storyContactAvailable(candidate)) {
        column->addWidget(storyContactLine(QStringLiteral("Contact details are unavailable. Refresh to check current access."),
                                           interFont(13), palette::Name::textSecondary, QStringLiteral("unavailable"),
                                           body));
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), body);
        retry->setObjectName(QStringLiteral("retry"));
        connect(retry, &QAbstractButton::clicked, this, [this] { check(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        return body;
    }
    // Refers into the local candidate, so it is valid only within this call; a callback that runs
    // later must not capture it.
    const EditorialIdentity &identity = candidate->identity;
    column->addWidget(new EditorialContactFactsView(identity, body));
    // An unset inDirectory counts as false: a person with no contactId and no inDirectory value
    // gets no representation block. The host's factory may also return null, and the block is then
    // left out.
    if ((identity.contactId || identity.inDirectory.value_or(false)) && m_representation) {
        if (QWidget *block = m_representation(identity, m_desk.canWrite(), body)) {
            block->setObjectName(QStringLiteral("representation:") + identity.id());
            column->addWidget(block);
        }
    }
    column->addWidget(storyContactLine(identity.sourceLabel(), interFont(11), palette::Name::textSecondary,
                                       QStringLiteral("source"), body));
    column->addWidget(themedDivider(body));
    auto *story = new QVBoxLayout();
    story->setSpacing(8);
    story->addWidget(storyContactLine(QStringLiteral("FOR THIS STORY"), monoFont(10, FontWeight::Bold),
                                      palette::Name::textPrimary, QStringLiteral("forStory"), body));
    // The title and the booking are optional and their lines are left out when absent; role and
    // standing are always added here.
    if (const std::optional<QString> title = editorialStoryTitle(m_desk, *candidate))
        story->addWidget(storyContactLine(*title, interFont(14, FontWeight::Semibold), palette::Name::textPrimary,
                                          QStringLiteral("storyTitle"), body));
    story->addWidget(storyContactLine(editorialRoleLabel(candidate->roleKey), interFont(13), palette::Name::textPrimary,
                                      QStringLiteral("role"), body));
    story->addWidget(storyContactLine(editorialStandingLine(*candidate), interFont(12), palette::Name::textSecondary,
                                      QStringLiteral("standing"), body));
    if (const std::optional<QString> booking = editorialBookingLabel(*candidate))
        story->addWidget(storyContactLine(*booking, monoFont(10),
                                          *booking == QLatin1String("BOOKED") ? palette::Name::accent
                                                                              : palette::Name::textSecondary,
                                          QStringLiteral("booking"), body));
    column->addLayout(story);
    return body;
}

// Passes no person while checking or when the candidate is unavailable, so the actions are built
// without an identity in the same cases where the body shows no details. The open callback stays
// an empty function when the host gave none.
QWidget *EditorialStoryContactDetails::footer()
{
    const std::optional<EditorialCandidate> candidate = editorialStoryCandidate(m_desk, m_candidateId);
    std::optional<EditorialIdentity> person;
    if (!m_checking && storyContactAvailable(candidate))
        person = candidate->identity;
    std::function<void()> open;
    if (m_openIdentity)
        open = [self = QPointer<EditorialStoryContactDetails>(this)] {
            if (self)
                self->openPerson();
        };
    return new EditorialContactReadActions(person, open, [this] { m_close(); });
}

void EditorialStoryContactDetails::openPerson()
{
    // Opens the person as the desk reads them now, never a stale copy.
    QCoro::connect(m_desk.load(true, false, false), this, [this] {
        // Looked up again after the load, because the person may have left the story or become
        // unavailable since the footer was built; in that case nothing opens.
        const std::optional<EditorialCandidate> candidate = editorialStoryCandidate(m_desk, m_candidateId);
        if (storyContactAvailable(candidate) && m_openIdentity)
            m_openIdentity(candidate->identity);
    });
}

} // namespace orvo
