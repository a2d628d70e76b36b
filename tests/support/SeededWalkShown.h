#pragma once

// What the screen says of the changes' ends, read for the walk's rules 8 to
// 10 (SeededWalk.h is the one include): an offer of a change back as
// unfinished, pending or needing a check; a summary that counts failures;
// the words of a refusal.

#include "support/SeededWalkRules.h"
#include "backend/BackendFailureText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace orvo::test {

// What the operator reads on the screen's window and every sheet over it
// now: its labels and the captions of its buttons (not the rows of its
// lists, which hold records, not the ends of changes).
inline QStringList walkReadTexts(const QWidget &screen)
{
    QStringList texts;
    const QWidget &root = *screen.window();
    const auto read = [&texts](const QWidget &under) {
        for (const QWidget *widget : under.findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
                texts.append(label->text());
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
                texts.append(button->text());
        }
    };
    read(root);
    // A sheet's window hangs off the screen's window, or off one of them.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == &root || !top->isVisible())
            continue;
        for (const QWidget *up = top->parentWidget(); up; up = up->parentWidget()) {
            if (up->window() == &root) {
                read(*top);
                break;
            }
        }
    }
    return texts;
}

// The window the operator is on over `screen`: the top sheet hanging off
// its window (the modal one shown last, else the one opened from the most
// others), or the window itself while none is up.
inline QWidget *walkOperatorsWindow(const QWidget &screen)
{
    QWidget *root = screen.window();
    QWidget *top = root;
    int topDepth = 0;
    const QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == root || !window->isVisible())
            continue;
        int depth = 0;
        bool over = false;
        for (const QWidget *up = window->parentWidget(); up; up = up->parentWidget()) {
            if (up->isWindow())
                ++depth;
            if (up->window() == root)
                over = true;
        }
        if (!over)
            continue;
        if (modal && modal->window() == window)
            return window;
        if (depth > topDepth) {
            top = window;
            topDepth = depth;
        }
    }
    return top;
}

// What the operator reads on `window` itself and on the sheets opened over
// it, not on the page or the sheets it stands over.
inline QStringList walkReadTextsOn(const QWidget &window)
{
    const auto over = [&window](const QWidget &widget) {
        for (const QWidget *at = widget.window(); at; at = at->parentWidget() ? at->parentWidget()->window() : nullptr) {
            if (at == &window)
                return true;
        }
        return false;
    };
    QStringList texts;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible() || !over(*widget))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
            texts.append(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
            texts.append(button->text());
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible() || !top->parentWidget() || !over(*top->parentWidget()))
            continue;
        for (const QWidget *widget : top->findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->window() != top)
                continue;
            if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
                texts.append(label->text());
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
                texts.append(button->text());
        }
    }
    return texts;
}

// The enabled buttons' captions among them, for what is left to do.
inline QStringList walkEnabledCaptions(const QWidget &screen)
{
    QStringList captions;
    for (const QAbstractButton *button : screen.window()->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && !button->text().isEmpty())
            captions.append(button->text());
    }
    return captions;
}

// ---- rule 8: a change shown done is never offered back

// The words with which a screen offers a change back as unfinished, pending
// or needing a check (the areas' notices), and the store's own.
inline QStringList walkOffersBack(const QStringList &texts, const QStringList &own)
{
    static const QRegularExpression words(
        QStringLiteral("unfinished (change|edit|action|attachment|catalogue item|booking)|still unfinished"
                       "|could not be confirmed|not confirmed|may not have (finished|been)|outcome unclear"
                       "|check again|check save|check it before|check the change|still being sent"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList offers;
    for (const QString &text : texts) {
        const bool owns = std::any_of(own.cbegin(), own.cend(), [&](const QString &o) { return text.contains(o); });
        if ((owns || words.match(text).hasMatch()) && !offers.contains(text))
            offers.append(text);
    }
    return offers;
}

// ---- rule 9: a summary with failures says why and what is left

// The texts that count failures (one or more of them), as a summary of a
// change over many records does.
inline QStringList walkFailureSummaries(const QStringList &texts)
{
    static const QRegularExpression counts(
        QStringLiteral("\\b([1-9][0-9]*) (failed|not sent|not saved|not delivered|not imported|not added|not moved)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList summaries;
    for (const QString &text : texts) {
        if (counts.match(text).hasMatch() && !summaries.contains(text))
            summaries.append(text);
    }
    return summaries;
}

// Whether a summary says why its failures failed: a reason in its own words
// (a cause named, or a sentence beyond the counts), the service's.
inline bool walkSummarySaysWhy(const QString &summary)
{
    static const QRegularExpression cause(
        QStringLiteral("because|refused|blocked|bounced|declined|rejected|invalid|not valid|unverified|no longer"
                       "|no e-?mail|no address|unsubscribed|opted out|already|missing|could not be (reached|read|found)"
                       "|limit|too many|not allowed|no access|access"),
        QRegularExpression::CaseInsensitiveOption);
    if (cause.match(summary).hasMatch())
        return true;
    // A sentence of its own beyond the one with the counts.
    static const QRegularExpression counts(QStringLiteral("\\b[0-9]+ [a-z-]+"), QRegularExpression::CaseInsensitiveOption);
    const QStringList sentences = summary.split(QRegularExpression(QStringLiteral("[.:;]\\s+")), Qt::SkipEmptyParts);
    return std::any_of(sentences.cbegin(), sentences.cend(), [](const QString &sentence) {
        return !counts.match(sentence).hasMatch() && sentence.split(u' ', Qt::SkipEmptyParts).size() >= 3;
    });
}

// Whether the screen says what is left to do of a summary's failures: its
// words, or a control to act on what is left.
inline bool walkSummarySaysWhatIsLeft(const QString &summary, const QStringList &enabledCaptions)
{
    static const QRegularExpression left(
        QStringLiteral("retry|again|left|remain|resend|re-send|try|check|review|fix|correct|choose|contact|add an?"),
        QRegularExpression::CaseInsensitiveOption);
    if (left.match(summary).hasMatch())
        return true;
    static const QRegularExpression control(QStringLiteral("RETRY|AGAIN|RESEND|RE-SEND|REMAINING|FAILED"),
                                            QRegularExpression::CaseInsensitiveOption);
    return std::any_of(enabledCaptions.cbegin(), enabledCaptions.cend(),
                       [](const QString &caption) { return control.match(caption).hasMatch(); });
}

// ---- rule 10: a refusal shows the service's reason

// The message a write's own "no" carries ({"message": ...} or an error's),
// as a store's saysNoBody or an answer holds it; none when it gives none.
inline std::optional<QString> walkRefusalMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue value = document.isArray() ? (document.array().isEmpty() ? QJsonValue() : document.array().first())
                                                : QJsonValue(document.object());
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isString() && object.value(QStringLiteral("error")).isObject())
        message = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    if (!message.isString() || message.toString().trimmed().isEmpty())
        return std::nullopt;
    return message.toString();
}

// The texts any of which says a refusal's reason: the message it carried,
// the sentence of its code, the store's own.
inline QStringList walkRefusalReasons(const std::optional<QString> &message, const QString &code, const QStringList &own)
{
    QStringList reasons = own;
    if (message)
        reasons.append(*message);
    if (const std::optional<QString> sentence = backend_failure_text::forCode(code))
        reasons.append(*sentence);
    return reasons;
}

// Whether a refusal's message is a code (one word, capitals and
// underscores) rather than words for the operator.
inline bool walkIsACode(const QString &message)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z0-9_]+$"));
    return code.match(message.trimmed()).hasMatch();
}

// What the screen says that reads as a failure, for a rule's report.
inline QStringList walkFailureWords(const QStringList &texts)
{
    static const QRegularExpression words(QStringLiteral("not |could|fail|refus|check|again"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString &text : texts) {
        if (words.match(text).hasMatch() && found.size() < 4)
            found.append(text.left(160));
    }
    return found;
}

// Whether a shown text holds one of the reasons.
inline bool walkShowsAReason(const QStringList &texts, const QStringList &reasons)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) {
        return std::any_of(reasons.cbegin(), reasons.cend(),
                           [&](const QString &reason) { return !reason.trimmed().isEmpty() && text.contains(reason.trimmed()); });
    });
}

} // namespace orvo::test
