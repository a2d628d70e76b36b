#pragma once

#include "design/theme/Palette.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// A guest's dietary requirements as one row of small coloured chips.
namespace orvo {

// The chip's text: the twelve known keys have their short labels ("⚠ NUT",
// "GF"), any other key is upper-cased with "_" read as a space. Exact,
// case-sensitive match.
QString dietaryTagLabel(const QString &key);

enum class DietaryTagGroup { allergy, diet, neutral };
DietaryTagGroup dietaryTagGroup(const QString &key);

struct DietaryTagColors
{
    DynamicColor text;
    DynamicColor background;
};
DietaryTagColors dietaryTagColors(const QString &key);

// The chips of `tags` in the given order on a single line; nothing wraps.
class SeatingDietaryFlow final : public QWidget
{
public:
    SeatingDietaryFlow(QStringList tags, QWidget *parent);
    const QStringList &tags() const { return m_tags; }

private:
    QStringList m_tags;
};

} // namespace orvo
