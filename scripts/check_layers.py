#!/usr/bin/env python3
"""Fails when a file includes a header its target cannot rightly reach.

The layers are the build's own: the script configures the project into build/layers (or the
folder given with --build), reads the link graph from CMake's graphviz output and every target's
sources from CMake's file API, then reads the #include "..." lines of every source and header of
engine/, game/, app/, tools/, tests/, bench/ and fuzz/. An include is wrong when the header it
names belongs to a target that the includer's target does not depend on (directly, or through
public links, as include directories propagate), or when it is a header beside another target's
sources (a private one). Each wrong include is printed as file:line; the exit status is 1 when
there is any, 2 when the build cannot be configured.

Usage: scripts/check_layers.py [--build DIR] [--dot FILE]
  --dot FILE  also write the graph of the project's libraries to FILE (scripts/layers_graph.sh).
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCANNED = ("engine", "game", "app", "tools", "tests", "bench", "fuzz")
LAYERED = ("engine", "game", "app", "tools")  # their headers are owned by a target
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def configure(build):
    """Configures the project into build with a file-API query; returns the graphviz file."""
    query = os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "w").close()
    dot = os.path.join(build, "graph", "aha.dot")
    os.makedirs(os.path.dirname(dot), exist_ok=True)
    cmd = ["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "--graphviz=" + dot]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stdout)
        sys.stderr.write("check_layers: configuring %s failed\n" % build)
        sys.exit(2)
    return dot


def read_graph(dot):
    """Returns {target: [(dependency, visibility)]} from CMake's main graphviz file."""
    names, edges = {}, collections.defaultdict(list)
    node = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"')
    edge = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"(?:\s*\[\s*style\s*=\s*(\w+)\s*\])?')
    lines = open(dot).read().splitlines()
    for line in lines:
        m = node.match(line)
        if m:
            names[m.group(1)] = m.group(2)
    for line in lines:
        m = edge.match(line)
        if m:
            # CMake draws public links solid, interface ones dashed and private ones dotted.
            style = {"dotted": "private", "dashed": "interface"}.get(m.group(3), "public")
            edges[names[m.group(1)]].append((names[m.group(2)], style))
    return names.values(), edges


def read_targets(build):
    """Returns {target: (type, [source paths relative to the root])} from the file API reply."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = sorted(f for f in os.listdir(reply) if f.startswith("index-"))[-1]
    index = json.load(open(os.path.join(reply, index)))
    codemodel = index["reply"]["codemodel-v2"]["jsonFile"]
    codemodel = json.load(open(os.path.join(reply, codemodel)))
    source_root = os.path.realpath(codemodel["paths"]["source"])
    targets = {}
    for entry in codemodel["configurations"][0]["targets"]:
        target = json.load(open(os.path.join(reply, entry["jsonFile"])))
        sources = []
        for source in target.get("sources", []):
            path = source["path"]
            if os.path.isabs(path):
                path = os.path.relpath(os.path.realpath(path), source_root)
            if not path.startswith(".."):
                sources.append(path)
        targets[target["name"]] = (target["type"], sources)
    return targets


def reachable(target, edges):
    """Targets whose headers target can include: its own links, then the public links of those."""
    seen, todo = set(), [dep for dep, _ in edges.get(target, [])]
    while todo:
        dep = todo.pop()
        if dep in seen:
            continue
        seen.add(dep)
        todo.extend(d for d, style in edges.get(dep, []) if style != "private")
    return seen


def module_dir(path):
    """engine/core/include/engine/core/x.h -> engine/core; engine/core/x.h -> engine/core."""
    head, sep, _ = path.partition("/include/")
    return head if sep else os.path.dirname(path)


def scanned_files():
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if d not in ("fixtures", "corpus", "crashes")]
            for name in files:
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    yield os.path.relpath(os.path.join(folder, name), ROOT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "layers"))
    parser.add_argument("--dot", help="write the libraries' graph here")
    args = parser.parse_args()

    dot = configure(os.path.abspath(args.build))
    _, edges = read_graph(dot)
    targets = read_targets(os.path.abspath(args.build))
    if not edges or not any(name.startswith("aha_") for name in targets):
        sys.stderr.write("check_layers: the build reported no targets or links\n")
        return 2

    owners = collections.defaultdict(set)  # source -> targets compiling it
    by_dir = collections.defaultdict(list)  # folder -> targets with sources there
    for name, (_, sources) in targets.items():
        for source in sources:
            owners[source].add(name)
            folder = os.path.dirname(source)
            if name not in by_dir[folder]:
                by_dir[folder].append(name)

    def header_owner(path):
        folder = module_dir(path)
        while folder and folder not in by_dir:
            folder = os.path.dirname(folder)
        candidates = by_dir.get(folder, [])
        if not candidates:
            return None
        stem = os.path.splitext(os.path.basename(path))[0]
        for name in candidates:
            if any(os.path.splitext(os.path.basename(s))[0] == stem and os.path.dirname(s) ==
                   folder for s in targets[name][1]):
                return name

        def weight(name):
            kind, sources = targets[name]
            mine = sum(os.path.dirname(s) == folder for s in sources)
            return (kind == "STATIC_LIBRARY", mine)

        return max(candidates, key=weight)

    files = sorted(set(scanned_files()))
    roots = sorted({module_dir(f) + "/include" for f in files if "/include/" in f})

    def resolve(includer, name):
        for base in [os.path.dirname(includer)] + roots + [""]:
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(os.path.join(ROOT, path)):
                return path
        return None

    reach = {}
    faults = []
    checked = 0
    for path in files:
        mine = owners.get(path) or ({header_owner(path)} - {None})
        if not mine:
            continue
        with open(os.path.join(ROOT, path), errors="replace") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = resolve(path, m.group(1))
                if not header or not header.startswith(LAYERED):
                    continue
                theirs = header_owner(header)
                if theirs is None:
                    continue
                checked += 1
                for target in sorted(mine):
                    if target == theirs:
                        continue
                    if "/include/" not in header:
                        why = "a private header of %s" % theirs
                    else:
                        if target not in reach:
                            reach[target] = reachable(target, edges)
                        if theirs in reach[target]:
                            continue
                        why = "%s does not depend on %s" % (target, theirs)
                    faults.append("%s:%d: includes \"%s\": %s" % (path, number, m.group(1), why))

    if args.dot:
        write_dot(args.dot, targets, edges)
    for fault in faults:
        print(fault)
    if faults:
        print("check_layers: %d include(s) cross the layers; link the target that owns the "
              "header, or move the header under its module's include/ root" % len(faults))
        return 1
    print("check_layers: %d includes of the engine's, game's, app's and tools' headers follow the "
          "link graph" % checked)
    return 0


def write_dot(path, targets, edges):
    """The project's libraries and their links, lowest layer at the bottom."""
    libraries = sorted(n for n, (kind, _) in targets.items()
                       if kind == "STATIC_LIBRARY" and n.startswith("aha_"))
    keep = set(libraries)
    out = ["digraph layers {", '  node [shape=box, style="rounded,filled", '
           'fontname="Helvetica", fontsize=11];', '  edge [arrowsize=0.6];']
    colours = {"engine": "#dbe9f6", "game": "#fde2c8", "app": "#e2f0d9", "tools": "#ece2f4"}
    for name in libraries:
        folder = os.path.dirname(targets[name][1][0]) if targets[name][1] else ""
        colour = colours.get(folder.split("/")[0], "#eeeeee")
        out.append('  "%s" [fillcolor="%s"];' % (name, colour))
    for name in libraries:
        for dep, style in sorted(set(edges.get(name, []))):
            if dep in keep:
                attrs = ' [style=dashed, color="#888888"]' if style == "private" else ""
                out.append('  "%s" -> "%s"%s;' % (name, dep, attrs))
    out.append("}")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    sys.exit(main())
