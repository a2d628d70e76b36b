/*
 * Holds the fixed catalogue of call sheet roles as a compact table and turns it once into a list
 * of CallSheetCatalogRole. Callers share that one list by const reference, so its order and keys
 * are the same everywhere it is read.
 */
#include "publishing/records/CallSheetCatalogRole.h"

namespace orvo {

const QList<CallSheetCatalogRole> &CallSheetCatalogRole::all()
{
    using D = CallSheetDepartment;
    // The lambda runs on the first call and its result lives until the program ends. C++
    // guarantees that simultaneous first calls build it once, and later calls just return the
    // reference.
    static const QList<CallSheetCatalogRole> roles = [] {
        // Plain character pointers keep the table literal; the QStrings are made in the loop
        // below.
        struct Row {
            const char *key;
            const char *label;
            bool repeatable;
            std::optional<D> department;
        };
        // Row order is the order callers see. Keys matter beyond this table: callSheetIsAgentRow
        // treats any key ending in "_agent" as an agent role, so a new key with that ending
        // changes how its rows are removed, and placeCallSheetAgent asks for "custom" by name. The
        // third value allows several of a role: "photo_assistant" may repeat, "driver" may not. No
        // row uses the Other department, and "custom" has none.
        const Row rows[] = {
            {"photographer", "Photographer", false, D::Photo},
            {"photographer_agent", "Photographer agent", false, D::Photo},
            {"photographer_producer", "Photographer Producer", false, D::Photo},
            {"digital_operator", "Digital Operator", false, D::Photo},
            {"photo_assistant", "Photo assistant", true, D::Photo},
            {"stylist", "Stylist", false, D::Styling},
            {"stylist_agent", "Stylist Agent", false, D::Styling},
            {"stylist_producer", "Stylist Producer", false, D::Styling},
            {"stylist_assistant", "Stylist assistant", true, D::Styling},
            {"talent", "Talent", false, D::Talent},
            {"talent_agent", "Talent agent", false, D::Talent},
            {"casting_director", "Casting director", false, D::Talent},
            {"hair", "Hair Stylist", false, D::Beauty},
            {"hair_agent", "Hair Agent", false, D::Beauty},
            {"hair_producer", "Hair Producer", false, D::Beauty},
            {"hair_assistant", "Hair assistant", true, D::Beauty},
            {"make_up", "Makeup Artist", false, D::Beauty},
            {"make_up_agent", "Makeup Agent", false, D::Beauty},
            {"make_up_producer", "Makeup Producer", false, D::Beauty},
            {"make_up_assistant", "Makeup assistant", true, D::Beauty},
            {"manicurist", "Manicurist", false, D::Beauty},
            {"manicurist_assistant", "Manicurist assistant", true, D::Beauty},
            {"groomer", "Groomer", false, D::Beauty},
            {"groomer_agent", "Groomer Agent", false, D::Beauty},
            {"groomer_assistant", "Groomer assistant", true, D::Beauty},
            {"producer", "Producer", false, D::Production},
            {"production_assistant", "Production assistant", true, D::Production},
            {"creative_director", "Creative director", false, D::Production},
            {"art_director", "Art Director", false, D::Production},
            {"editor_in_chief", "Editor-In-Chief", false, D::Production},
            {"creative_director_assistant", "Creative director assistant", true, D::Production},
            {"movement_director", "Movement director", false, D::Production},
            {"movement_director_assistant", "Movement director assistant", true, D::Production},
            {"set_designer", "Set designer", false, D::Production},
            {"set_designer_assistant", "Set designer assistant", true, D::Production},
            {"driver", "Driver", false, D::Production},
            {"location_contact", "Location contact", false, D::Production},
            {"catering_contact", "Catering contact", false, D::Catering},
            {"custom", "Custom", true, std::nullopt},
        };
        QList<CallSheetCatalogRole> out;
        // Text is read as Latin-1, one byte per character, so a label with characters stored as
        // UTF-8 sequences would come out garbled.
        for (const Row &row : rows)
            out.append({QString::fromLatin1(row.key), QString::fromLatin1(row.label), row.repeatable, row.department});
        return out;
    }();
    return roles;
}

} // namespace orvo
