#include "localbackend/DemoWorkspace.h"

#include "localbackend/LocalBackend.h"

namespace orvo::localbackend {

void DemoWorkspace::install(LocalBackend &backend)
{
    backend.log(QStringLiteral("demo workspace loaded"));
}

} // namespace orvo::localbackend
