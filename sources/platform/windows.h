// Everything the platform layer declares, for code that wants it all at once.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/types.h"
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/registry/registry.h"
