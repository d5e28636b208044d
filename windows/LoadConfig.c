/*
 * The load configuration of a 32-bit image (IMAGE_LOAD_CONFIG_DIRECTORY32 up
 * to its SafeSEH fields). Its SEHandlerTable and SEHandlerCount name the
 * table of exception handlers that lld-link builds from the objects
 * (__safe_se_handler_table and __safe_se_handler_count). Without a load
 * configuration the image is marked NO_SEH and Windows refuses every
 * exception handler in it: the first exception thrown would end the process.
 */
#include <stdint.h>

typedef struct {
    uint32_t Size;
    uint32_t TimeDateStamp;
    uint16_t MajorVersion;
    uint16_t MinorVersion;
    uint32_t GlobalFlagsClear;
    uint32_t GlobalFlagsSet;
    uint32_t CriticalSectionDefaultTimeout;
    uint32_t DeCommitFreeBlockThreshold;
    uint32_t DeCommitTotalFreeThreshold;
    uint32_t LockPrefixTable;
    uint32_t MaximumAllocationSize;
    uint32_t VirtualMemoryThreshold;
    uint32_t ProcessHeapFlags;
    uint32_t ProcessAffinityMask;
    uint16_t CSDVersion;
    uint16_t DependentLoadFlags;
    uint32_t EditList;
    uint32_t SecurityCookie;
    uint32_t SEHandlerTable;
    uint32_t SEHandlerCount;
} KestrinLoadConfig32;

_Static_assert(sizeof(KestrinLoadConfig32) == 72, "IMAGE_LOAD_CONFIG_DIRECTORY32 up to SEHandlerCount");

/* Made by the linker: the table, and a symbol whose address is the count. */
extern const uint32_t __safe_se_handler_table[];
extern const char __safe_se_handler_count;

const KestrinLoadConfig32 _load_config_used = {
    .Size = sizeof(KestrinLoadConfig32),
    .SEHandlerTable = (uint32_t)__safe_se_handler_table,
    .SEHandlerCount = (uint32_t)&__safe_se_handler_count,
};
