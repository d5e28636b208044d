// SPDX-License-Identifier: Apache-2.0
// What MSVC's static runtime would give a module, for the DLL and the
// Windows test programs, which link no C++ runtime: the global operator new
// and delete over msvcrt.dll's heap, _purecall, __std_terminate, _fltused,
// the symbol of type_info's virtual table, strnlen (which the msvcrt.dll of
// older Windows versions lacks), __acrt_iob_func and the stack probe.
#include <kestrin/kestrin.h>

#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Without a C++ runtime there is no std::bad_alloc to throw: an exhausted
// heap leaves a plain new as the library's own PDFMemoryException, which the
// library's frame and the host catch like any of its failures.
void* operator new(size_t size) {
    if (void* block = malloc(size ? size : 1)) return block;
    Kestrin::PDFMemoryException e;
    e.code = PDF_E_MEMORY;
    throw e;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }

namespace std {
const nothrow_t nothrow{};
}

extern "C" {

// A pure virtual function called through a half-built or half-destroyed object.
int __cdecl _purecall(void) { abort(); }

// An exception leaving a noexcept function.
void __cdecl __std_terminate(void) { abort(); }

size_t __cdecl strnlen(const char* text, size_t limit) {
    const void* end = memchr(text, 0, limit);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

// The name of a C function in the object file: x86 puts an underscore before
// it, x64 does not.
#if defined(_M_IX86)
#  define KESTRIN_C_SYMBOL(name) "_" name
#else
#  define KESTRIN_C_SYMBOL(name) name
#endif

// mingw-w64's stdio.h reaches stdin, stdout and stderr through the UCRT's
// __acrt_iob_func; msvcrt.dll has __iob_func for the same table.
FILE* __cdecl KestrinIobFunc(void) __asm__(KESTRIN_C_SYMBOL("__iob_func"));
FILE* __cdecl __acrt_iob_func(unsigned index) { return &KestrinIobFunc()[index]; }

// The stack probe that the compiler calls in the prologue of a function
// whose frame exceeds a page: touches each page from the stack pointer down
// to the new frame in turn (Windows grows the stack one guard page at a
// time). The frame's size comes in EAX (RAX). On x86 the probe also lowers
// the stack pointer by EAX and keeps every other register; on x64 the caller
// lowers it, and the probe keeps every register but R10 and R11.
// msvcrt.dll's own export cannot be relied on (Wine has none; on x64 Windows
// and Wine export it from ntdll.dll).
#if defined(_M_IX86)
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    pushl %ecx\n"
        "    cmpl $0x1000, %eax\n"
        "    leal 8(%esp), %ecx\n" // the stack pointer before the call
        "    jb 1f\n"
        "2:  subl $0x1000, %ecx\n"
        "    testl %ecx, (%ecx)\n"
        "    subl $0x1000, %eax\n"
        "    cmpl $0x1000, %eax\n"
        "    ja 2b\n"
        "1:  subl %eax, %ecx\n"
        "    testl %ecx, (%ecx)\n"
        "    leal 4(%esp), %eax\n" // where the return address is
        "    movl %ecx, %esp\n"
        "    movl -4(%eax), %ecx\n"
        "    pushl (%eax)\n"
        "    subl %esp, %eax\n" // EAX as it came
        "    ret\n");
#else
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    movq %rax, %r11\n"
        "    leaq 8(%rsp), %r10\n" // the stack pointer before the call
        "    cmpq $0x1000, %r11\n"
        "    jb 1f\n"
        "2:  subq $0x1000, %r10\n"
        "    testq %r10, (%r10)\n"
        "    subq $0x1000, %r11\n"
        "    cmpq $0x1000, %r11\n"
        "    ja 2b\n"
        "1:  subq %r11, %r10\n"
        "    testq %r10, (%r10)\n"
        "    ret\n");
#endif

// Tells the linker that floating point is used; nothing reads it.
int _fltused = 0;

// RTTI type descriptors hold the address of type_info's virtual table and
// nothing calls through it; the link maps ??_7type_info@@6B@ to this table
// (/alternatename in cmake/Windows.cmake).
extern const void* const KestrinTypeInfoTable[2] = {nullptr, nullptr};

} // extern "C"
