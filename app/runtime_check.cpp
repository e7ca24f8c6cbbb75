#include "app/runtime_check.h"

// Until the runtime's elements are checked here, start-up always goes on and a missing
// decoder shows when a file is opened.
bool RunDirectXCheck()
{
    return true;
}
