#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the plug-in's time goes, per element of the amp model.

Runs plugin_bench on one configuration under `perf record -e cpu-clock`
(a timer, so it works where hardware counters do not), resolves every
sample inside the module to its chain of inlined functions (addr2line -i)
and counts it for the innermost element of the model it lies in.

    bench/element_profile.py MODULE FILTER [PLUGIN_BENCH]

MODULE: the plug-in module, built with debug information (configure with
-DCMAKE_CXX_FLAGS=-g: the same code, with the inlining recorded); FILTER: a
plugin_bench filter such as 'highQ:0/stereo:0'; PLUGIN_BENCH: the benchmark
program (default build/bench/plugin_bench). Needs perf (Debian's linux-perf)
and addr2line (binutils).
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

# Element, and the functions whose presence in a sample's inline chain
# (innermost first) puts the sample there; the first match wins.
ELEMENTS = [
    ("half-band up", ["upCascade"]),
    ("half-band down", ["downCascade"]),
    ("valve fit", ["evaluateFit"]),
    ("triode stages (without the fit)", ["process(tamzor::dsp::Triode", "processInputPair", "stepTriodes",
                                         "processStages"]),
    ("limiter", ["limitPositiveHalf", "detmath::exp"]),
    ("power amp curve", ["shape", "catmullRom"]),
    ("tone stack", ["toneStackStep", "filter(tamzor::dsp::ToneStack"]),
    ("DC blocker and power amp gains", ["processPowerAmp", "powerAmpCurve", "stepOutput", "runOutput"]),
    ("preamp biquads and mixing", ["biquadStep", "plsMix", "mcjDrive", "mcjLevel"]),
]
REST = "loop overhead, host I/O"


def classify(chain):
    text = " | ".join(chain)
    for element, markers in ELEMENTS:
        if any(marker in text for marker in markers):
            return element
    return REST


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    module = os.path.abspath(sys.argv[1])
    bench = sys.argv[3] if len(sys.argv) > 3 else "build/bench/plugin_bench"
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "perf.data")
        subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "4000", "-o", data, "--", bench,
                        "--benchmark_filter=" + sys.argv[2]], check=True, env=dict(os.environ, TAMZOR_PLUGIN=module),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        script = subprocess.run(["perf", "script", "-i", data, "--show-mmap-events", "-F", "ip,dso"],
                                capture_output=True, text=True, check=True).stdout
    maps = []
    offsets = collections.Counter()
    total = 0
    name = os.path.basename(module)
    for line in script.splitlines():
        mapping = re.search(r"MMAP2? .*\[0x([0-9a-f]+)\(0x([0-9a-f]+)\) @ 0x([0-9a-f]+) .*r-xp (\S+)", line)
        if mapping:
            if os.path.basename(mapping.group(4)) == name:
                maps.append(tuple(int(mapping.group(k), 16) for k in (1, 2, 3)))
            continue
        sample = re.match(r"\s*([0-9a-f]+)\s+\(", line)
        if not sample:
            continue
        total += 1
        ip = int(sample.group(1), 16)
        for base, size, offset in reversed(maps):
            if base <= ip < base + size:
                offsets[ip - base + offset] += 1
                break
        else:
            offsets[None] += 1
    addresses = [a for a in offsets if a is not None]
    resolved = subprocess.run(["addr2line", "-a", "-i", "-f", "-C", "-e", module] + [hex(a) for a in addresses],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    chains = {}
    current = None
    k = 0
    while k < len(resolved):
        if resolved[k].startswith("0x"):
            current = int(resolved[k], 16)
            chains[current] = []
            k += 1
        else:
            chains[current].append(resolved[k])
            k += 2  # function, then file:line
    shares = collections.Counter()
    for address, count in offsets.items():
        shares["outside the module" if address is None else classify(chains.get(address, []))] += count
    print(f"{sys.argv[2]}: {total} samples")
    print("| Element | Share |\n|---|---|")
    for element, count in shares.most_common():
        print(f"| {element} | {100.0 * count / total:.1f} % |")


if __name__ == "__main__":
    main()
