#include "online/WebClient.h"
