// The common layer is header-only so far; this keeps it a real library target.
#include "common/Callbacks.h"
#include "common/Event.h"
#include "common/Service.h"
