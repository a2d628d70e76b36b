#pragma once

#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoConfirmationCard.h"

#include <gtest/gtest.h>

namespace orvo::test {

// The card a discard question shows, whichever way the operator left (the
// window's close, a sheet's cancel, its close symbol, Escape): one wording,
// the form's own title where it names what goes, no explanation under it.
inline void expectTheOneDiscardWording(const OrvoConfirmationCard &card, const DiscardWording &wording = {})
{
    EXPECT_EQ(card.texts().title, wording.title);
    EXPECT_TRUE(card.texts().message.isEmpty()) << "a second wording: " << card.texts().message.toStdString();
    EXPECT_EQ(card.texts().confirm, wording.confirm);
    EXPECT_EQ(card.texts().cancel, QStringLiteral("Keep editing"));
    EXPECT_TRUE(card.texts().destructive);
}

} // namespace orvo::test
