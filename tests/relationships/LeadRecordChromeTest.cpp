// The record chrome of the lead views offscreen: fields that vanish when
// empty, links only for mail and web addresses, the tag, the heading's Issue
// tag and close button, the footer and the log input's gate.
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/images/OperatorPortrait.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "relationships/views/leads/LeadRecordChrome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Each row pairs a value and a candidate address with the expected outcome, so a new scheme or
// edge case needs only another row. The address passed in is not taken at face value: url() must
// come back empty unless the field accepted it as a link.
TEST(LeadRecordChrome, FieldsShowLinksOnlyForMailAndWeb)
{
    struct Case
    {
        const char *value;
        std::optional<QUrl> url;
        bool empty;
        bool link;
    };
    const Case cases[] = {
        {"", std::nullopt, true, false},
        {"", QUrl(QStringLiteral("mailto:a@b.example")), true, false},
        {"Cara & Co", std::nullopt, false, false},
        {"a@b.example", QUrl(QStringLiteral("mailto:a@b.example")), false, true},
        {"site", QUrl(QStringLiteral("https://b.example/x")), false, true},
        {"bad", QUrl(QStringLiteral("javascript:alert(1)")), false, false},
        {"file", QUrl(QStringLiteral("file:///etc/passwd")), false, false},
        {"no host", QUrl(QStringLiteral("https://")), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh host for each row owns the field through Qt's parent link and deletes it when
        // the iteration ends. It must be shown before the visibility check, because isVisible() is
        // false for any child of a hidden parent.
        QWidget host;
        auto *field = new LeadField(QStringLiteral("Email"), QString::fromUtf8(c.value), c.url, &host);
        host.show();
        EXPECT_EQ(field->isEmpty(), c.empty);
        EXPECT_EQ(field->isVisible(), !c.empty);
        EXPECT_EQ(field->url().has_value(), c.link);
        if (!c.empty) {
            // Plain text as typed; a plain value can be selected, a link cannot.
            EXPECT_EQ(field->valueLabel()->text(), QString::fromUtf8(c.value));
            EXPECT_EQ(field->valueLabel()->textFormat(), Qt::PlainText);
            EXPECT_EQ(field->valueLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse), !c.link);
        }
    }
}

TEST(LeadRecordChrome, HeadingTagAndFooter)
{
    // Declared before the heading because the lambda holds it by reference and must not outlive
    // it.
    int closed = 0;
    EditorialRecordHeading plain(QStringLiteral("Brand record"), QString(), [&closed] { ++closed; });
    EXPECT_FALSE(plain.issueTag());
    EXPECT_EQ(plain.closeButton()->accessibleName(), QStringLiteral("Close inspector"));
    plain.closeButton()->click();
    EXPECT_EQ(closed, 1);

    EditorialRecordHeading tagged(QStringLiteral("Talent record"), QStringLiteral("Spring <b>& Summer</b>"), {});
    // Fatal on failure, since the next lines dereference the tag.
    ASSERT_TRUE(tagged.issueTag());
    // Upper-casing covers the whole string, markup characters included, so "<b>" shows up as a
    // literal "<B>". The tooltip keeps the original case and goes through plainToolTip, as Qt
    // would otherwise render such text as rich text.
    EXPECT_EQ(tagged.issueTag()->text(), QStringLiteral("SPRING <B>& SUMMER</B>"));
    EXPECT_EQ(tagged.issueTag()->toolTip(), plainToolTip(QStringLiteral("Spring <b>& Summer</b>")));
    tagged.closeButton()->click(); // no close action: nothing happens

    // A long tag keeps to one line: its height is one line's whatever the text.
    const LeadTag shortTag(QStringLiteral("Slot"), kit_colors::textSecondary());
    const LeadTag longTag(QString(80, QLatin1Char('x')), kit_colors::textSecondary());
    EXPECT_EQ(longTag.sizeHint().height(), shortTag.sizeHint().height());

    int opened = 0;
    EditorialRecordFooter footer(QStringLiteral("[ Open full relationship ]"), [&opened] { ++opened; });
    EXPECT_EQ(footer.button()->text(), QStringLiteral("[ Open full relationship ]"));
    footer.button()->click();
    EXPECT_EQ(opened, 1);
}

TEST(LeadRecordChrome, LogInputPostsOnlyWhenAllowed)
{
    LeadLogInput input(QStringLiteral("Log Update or Next Step..."));
    input.show();
    QSignalSpy posts(&input, &LeadLogInput::postRequested);
    QTest::keyClicks(input.field(), QStringLiteral("Called"));
    // Typed text alone does not open the gate; only setCanPost does.
    EXPECT_FALSE(input.button()->isEnabled());
    // Return reaches the post by another route than the button, so a disabled button is not enough
    // and the key must be held back too.
    QTest::keyClick(input.field(), Qt::Key_Return);
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(input.field()->text(), QStringLiteral("Called"));

    input.setCanPost(true);
    EXPECT_TRUE(input.button()->isEnabled());
    QTest::keyClick(input.field(), Qt::Key_Return);
    input.button()->click();
    // One post from Return and one from the click.
    EXPECT_EQ(posts.count(), 2);
    // Clearing is the caller's job.
    EXPECT_EQ(input.field()->text(), QStringLiteral("Called"));
}

TEST(LeadOwnerViews, PortraitOrPlaceholder)
{
    const QUuid id = QUuid::createUuid();
    const LeadOwner named(id, QStringLiteral("Demo <i>Owner</i>"), 26);
    ASSERT_TRUE(named.portrait());
    EXPECT_EQ(named.portrait()->operatorId(), id);
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Demo <i>Owner</i>"));
    EXPECT_EQ(named.toolTip(), plainToolTip(QStringLiteral("Demo <i>Owner</i>")));
    // An empty name is still a name.
    EXPECT_TRUE(LeadOwner(id, QString(), 26).portrait());
    // No name at all, unlike the empty name above, is what gives the placeholder, which keeps the
    // same 26 by 26 size.
    const LeadOwner unknown(id, std::nullopt, 26);
    EXPECT_FALSE(unknown.portrait());
    EXPECT_EQ(unknown.accessibleName(), QStringLiteral("Owner unavailable"));
    EXPECT_EQ(unknown.size(), QSize(26, 26));
}

TEST(LeadOwnerViews, CopyButtonConfirmsOnceForAWhile)
{
    EXPECT_FALSE(LeadCopyButton(std::nullopt).isEnabled());
    EXPECT_FALSE(LeadCopyButton(QString()).isEnabled());

    LeadCopyButton button(QStringLiteral("cara@verrier.example"));
    // A disabled button ignores click(), so nothing below would mean anything without this.
    ASSERT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("COPY"));
    button.click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cara@verrier.example"));
    EXPECT_EQ(button.text(), QStringLiteral("COPIED"));
    // An inactive timer reports -1 as its remaining time, so the comparison further down relies on
    // it running.
    ASSERT_TRUE(button.resetTimer()->isActive());
    EXPECT_EQ(button.resetTimer()->interval(), LeadCopyButton::kCopiedMilliseconds);
    // Copying again while it says so does not start the wait over.
    const int left = button.resetTimer()->remainingTime();
    button.click();
    // A restart would put the remaining time back up to the full interval; left alone it can only
    // fall or, within the same millisecond, stay equal.
    EXPECT_LE(button.resetTimer()->remainingTime(), left);
    // Called directly to avoid waiting out the interval; it must also stop the timer that is still
    // running.
    button.resetCopied();
    EXPECT_EQ(button.text(), QStringLiteral("COPY"));
    EXPECT_FALSE(button.resetTimer()->isActive());
}

} // namespace
} // namespace orvo::test
