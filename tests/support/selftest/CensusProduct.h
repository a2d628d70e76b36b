#pragma once

// What the console shows and reads, for the census: its modules' pages
// visited in the shell on the demo workspace (writable), each control that
// starts a change, each sheet with typed input a control there opens, and
// each list the pages read from the stand-in.

#include <QString>

#include <vector>

namespace orvo::test {

struct CensusProduct
{
    struct Control
    {
        QString module;
        QString name;
        QString caption;
        // In the shell's own bars (top bar, sidebar), on every module.
        bool chrome = false;
        QString key() const
        {
            return (chrome ? QStringLiteral("shell") : module) + u' ' + (name.isEmpty() ? u'"' + caption + u'"' : name);
        }
    };
    struct Sheet
    {
        QString className;
        QString openedBy;
        bool holdsTypedInput = false;
    };
    struct Read
    {
        QString method;
        QString path;
    };
    std::vector<Control> controls;
    std::vector<Sheet> sheets;
    std::vector<Read> lists;
};

CensusProduct censusTheProduct();

} // namespace orvo::test
