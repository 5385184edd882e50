#include "backup/BackupJobs.h"
