#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

enum class CallSheetDepartment { Photo, Styling, Talent, Beauty, Production, Catering, Other };

// One crew or talent role of the catalogue shared by stories, shoots and
// call sheets.
struct CallSheetCatalogRole
{
    QString key;
    QString label;
    bool repeatable = false;                     // the assistant roles and "custom"
    std::optional<CallSheetDepartment> department; // none for "custom"

    // The 39 roles in catalogue order, from "photographer" to "custom".
    static const QList<CallSheetCatalogRole> &all();
};

} // namespace orvo
