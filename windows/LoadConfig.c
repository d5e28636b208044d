// SPDX-License-Identifier: Apache-2.0
/*
 * The load configuration of the image (IMAGE_LOAD_CONFIG_DIRECTORY32 or 64,
 * up to the Control Flow Guard tables) and what it names, as MSVC's static
 * runtime would supply them:
 *  - the stack cookie __security_cookie, which code compiled with
 *    -fstack-protector-strong checks through __security_check_cookie. The
 *    DLL has no entry point to seed it: the loader gives it a random value
 *    because the load configuration names it and it holds the default
 *    value below;
 *  - on x86, the SafeSEH table that lld-link builds from the objects
 *    (__safe_se_handler_table and __safe_se_handler_count). Without a load
 *    configuration the image is marked NO_SEH and Windows refuses every
 *    exception handler in it: the first exception thrown would end the
 *    process. x64 unwinds by the .pdata tables instead;
 *  - Control Flow Guard: the pointers through which instrumented code checks
 *    an indirect call's target (x86) or makes the call (x64), and the
 *    tables and flags that lld-link /guard:cf builds (__guard_*; 0 without
 *    /guard:cf). A loader that enforces the guard points the two at its own
 *    check; until then they let every call through.
 */
#include <stdint.h>
#include <stdlib.h>

#if defined(_M_IX86)
#  define KESTRIN_SYMBOL(name)     "_" #  name
#  define KESTRIN_POINTER          "    .long "
#  define KESTRIN_POINTER_ALIGN    "    .p2align 2\n"
#  define KESTRIN_LOAD_CONFIG_SIZE "120"
#  define KESTRIN_SEH_TABLE        KESTRIN_SYMBOL(__safe_se_handler_table) ", " KESTRIN_SYMBOL(__safe_se_handler_count)
#  define KESTRIN_GUARD_DISPATCH   "0"
#  define KESTRIN_FASTCALL         __fastcall
/* The default cookie that the loader recognises and replaces. */
#  define KESTRIN_DEFAULT_COOKIE 0xBB40E64Eu
#else
#  define KESTRIN_SYMBOL(name)     #  name
#  define KESTRIN_POINTER          "    .quad "
#  define KESTRIN_POINTER_ALIGN    "    .p2align 3\n"
#  define KESTRIN_LOAD_CONFIG_SIZE "192"
#  define KESTRIN_SEH_TABLE        "0, 0"
#  define KESTRIN_GUARD_DISPATCH   KESTRIN_SYMBOL(__guard_dispatch_icall_fptr)
#  define KESTRIN_FASTCALL
#  define KESTRIN_DEFAULT_COOKIE 0x00002B992DDFA232ull
#endif

uintptr_t __security_cookie = KESTRIN_DEFAULT_COOKIE;

/* A frame's cookie no longer matches: its stack was overwritten. Ends the
 * process at once, without running any handler (__fastfail with
 * FAST_FAIL_STACK_COOKIE_CHECK_FAILURE); abort where the system has none. */
__attribute__((no_stack_protector)) void KESTRIN_FASTCALL __security_check_cookie(uintptr_t cookie) {
    if (cookie == __security_cookie) return;
    __asm__ volatile("int $0x29" : : "c"(2));
    abort();
}

/* The guard's check and dispatch until a loader installs its own: the check
 * accepts every target (in ECX or RCX); the dispatch (x64) jumps to the
 * target in RAX. The pointers stay read-only after loading. */
static void KESTRIN_FASTCALL KestrinGuardCheckNothing(uintptr_t target) { (void)target; }

__attribute__((section(".00cfg"))) void(KESTRIN_FASTCALL* const __guard_check_icall_fptr)(uintptr_t) =
    KestrinGuardCheckNothing;

#if !defined(_M_IX86)
void KestrinGuardDispatchNothing(void);
__asm__(".text\n"
        ".p2align 4\n"
        "KestrinGuardDispatchNothing:\n"
        "    jmpq *%rax\n");
__attribute__((section(".00cfg"))) void (*const __guard_dispatch_icall_fptr)(void) = KestrinGuardDispatchNothing;
#endif

/* The structure in assembly: GuardFlags is a 32-bit field that holds the
 * value of a linker symbol, which C cannot initialize on x64. Fields the
 * library has no use for are 0. */
// clang-format off
__asm__(".section .rdata,\"dr\"\n"
        ".globl " KESTRIN_SYMBOL(_load_config_used) "\n"
        KESTRIN_POINTER_ALIGN
        KESTRIN_SYMBOL(_load_config_used) ":\n"
        "    .long " KESTRIN_LOAD_CONFIG_SIZE "\n"   /* Size */
        "    .long 0\n"                              /* TimeDateStamp */
        "    .short 0, 0\n"                          /* MajorVersion, MinorVersion */
        "    .long 0, 0, 0\n"                        /* GlobalFlagsClear, GlobalFlagsSet, CriticalSectionDefaultTimeout */
        KESTRIN_POINTER "0, 0, 0, 0, 0\n"            /* DeCommitFreeBlockThreshold, DeCommitTotalFreeThreshold,
                                                      LockPrefixTable, MaximumAllocationSize, VirtualMemoryThreshold */
        KESTRIN_POINTER "0\n"                        /* x86: ProcessHeapFlags, ProcessAffinityMask (32 bits each); */
        "    .long 0\n"                              /* x64: ProcessAffinityMask (64 bits), ProcessHeapFlags */
        "    .short 0, 0\n"                          /* CSDVersion, DependentLoadFlags */
        KESTRIN_POINTER "0\n"                        /* EditList */
        KESTRIN_POINTER KESTRIN_SYMBOL(__security_cookie) "\n"
        KESTRIN_POINTER KESTRIN_SEH_TABLE "\n"       /* SEHandlerTable, SEHandlerCount */
        KESTRIN_POINTER KESTRIN_SYMBOL(__guard_check_icall_fptr) ", " KESTRIN_GUARD_DISPATCH "\n"
        KESTRIN_POINTER KESTRIN_SYMBOL(__guard_fids_table) ", " KESTRIN_SYMBOL(__guard_fids_count) "\n"
        "    .long " KESTRIN_SYMBOL(__guard_flags) "\n"
        "    .short 0, 0\n"                          /* CodeIntegrity: Flags, Catalog, */
        "    .long 0, 0\n"                           /* CatalogOffset, Reserved */
        KESTRIN_POINTER KESTRIN_SYMBOL(__guard_iat_table) ", " KESTRIN_SYMBOL(__guard_iat_count) "\n"
        KESTRIN_POINTER KESTRIN_SYMBOL(__guard_longjmp_table) ", " KESTRIN_SYMBOL(__guard_longjmp_count) "\n"
        ".text\n");
// clang-format on
