#!/usr/bin/env bash
# Lets this machine start 32-bit x86 programs (the 32-bit Wine loader among
# them) through qemu-i386: the kernel here refuses 32-bit ELF files itself.
# binfmt_misc hands every file whose ELF header says "32-bit, i386,
# executable" to the emulator. Needs root the first time; a second run does
# nothing. Exit status 0 when 32-bit programs can be started afterwards.
set -u
bm=/proc/sys/fs/binfmt_misc
[ -e $bm/register ] || mount -t binfmt_misc binfmt_misc $bm 2>/dev/null || true
if [ ! -e $bm/qemu-i386 ] && [ -w $bm/register ] && [ -x /usr/bin/qemu-i386 ]; then
  # magic: the first 20 bytes of an i386 executable's ELF header
  # (class 32-bit, little-endian, version 1, type EXEC or DYN, machine 3);
  # mask: ignore the OS ABI and padding bytes and the EXEC/DYN bit.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:" > $bm/register 2>/dev/null || true
fi
[ -e $bm/qemu-i386 ]
