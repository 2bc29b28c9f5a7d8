/* Counts the guest instructions (and, with mem=on, the memory accesses) a
 * program runs under qemu's user-mode emulation, summed over its threads.
 * Each time the program writes to descriptor `fd` (default 1021, which it
 * never opens) the totals so far are appended to `out` as one line,
 * "INSTRUCTIONS ACCESSES", before the write is carried out: the benchmark
 * writes there around each contestant and reads the file back. Counts are
 * not speed, but they are the same on a busy machine and on a quiet one, and
 * they are available for code the kernel here will not run.
 *
 *   qemu-i386 -cpu max -plugin count_plugin.so,out=F,nr=4[,mem=on] PROGRAM
 *   (nr: the guest's number for write: 4 on i386, 1 on x86_64)
 */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

/* One counter pair per virtual CPU (one per guest thread in user mode):
 * each is written only by its own thread, so no locking is needed. */
enum { kSlots = 1024 };
static uint64_t instructions[kSlots];
static uint64_t accesses[kSlots];
static FILE* out;
static int64_t writeNumber = -1;
static uint64_t markerFd = 1021;
static int countAccesses;

static void OnBlock(unsigned int vcpu, void* userdata) {
    instructions[vcpu % kSlots] += (uint64_t)(uintptr_t)userdata;
}

static void OnAccess(unsigned int vcpu, qemu_plugin_meminfo_t info, uint64_t address, void* userdata) {
    (void)info; (void)address; (void)userdata;
    ++accesses[vcpu % kSlots];
}

static void OnTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    const size_t count = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, OnBlock, QEMU_PLUGIN_CB_NO_REGS, (void*)(uintptr_t)count);
    if (!countAccesses) return;
    for (size_t i = 0; i < count; ++i)
        qemu_plugin_register_vcpu_mem_cb(qemu_plugin_tb_get_insn(tb, i), OnAccess, QEMU_PLUGIN_CB_NO_REGS,
                                         QEMU_PLUGIN_MEM_RW, NULL);
}

static void OnSyscall(qemu_plugin_id_t id, unsigned int vcpu, int64_t number, uint64_t a1, uint64_t a2, uint64_t a3,
                      uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
    (void)id; (void)vcpu; (void)a2; (void)a3; (void)a4; (void)a5; (void)a6; (void)a7; (void)a8;
    if (number != writeNumber || (a1 & 0xFFFFFFFFu) != markerFd) return;
    uint64_t i = 0, a = 0;
    for (int k = 0; k < kSlots; ++k) {
        i += instructions[k];
        a += accesses[k];
    }
    fprintf(out, "%" PRIu64 " %" PRIu64 "\n", i, a);
    fflush(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv) {
    (void)info;
    const char* path = NULL;
    for (int k = 0; k < argc; ++k) {
        if (strncmp(argv[k], "out=", 4) == 0) path = argv[k] + 4;
        else if (strncmp(argv[k], "nr=", 3) == 0) writeNumber = strtoll(argv[k] + 3, NULL, 10);
        else if (strncmp(argv[k], "fd=", 3) == 0) markerFd = strtoull(argv[k] + 3, NULL, 10);
        else if (strcmp(argv[k], "mem=on") == 0) countAccesses = 1;
        else {
            fprintf(stderr, "count_plugin: unknown argument %s\n", argv[k]);
            return -1;
        }
    }
    if (path == NULL || writeNumber < 0) {
        fprintf(stderr, "count_plugin: out=FILE and nr=WRITE are needed\n");
        return -1;
    }
    out = fopen(path, "w");
    if (out == NULL) return -1;
    qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
    qemu_plugin_register_vcpu_syscall_cb(id, OnSyscall);
    return 0;
}
