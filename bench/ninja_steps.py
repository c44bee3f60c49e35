#!/usr/bin/env python3
"""Where a build's time went, from ninja's log: the time by kind of step and the longest steps.

    python3 bench/ninja_steps.py build/dev/.ninja_log [--top 12]

The times are each step's own (wall) time; several steps run at once, so they add up to more than
the build took.
"""
import argparse
import collections


def kind(target):
    name = target.rsplit('/', 1)[-1]
    if target.endswith('.gch'):
        return 'precompiled headers'
    if target.endswith('.o'):
        if '/qmlcache/' in target:
            return 'compile: compiled views'
        if '/.rcc/' in target or 'qrc_' in target:
            return 'compile: resources'
        if 'mocs_compilation' in target:
            return 'compile: moc output'
        return 'compile: sources'
    if '_autogen' in target or name == 'timestamp':
        return 'moc'
    if target.endswith(('.so', '.a')) or '.' not in name:
        return 'link'
    return 'other (rcc, qmlcachegen, type registration, icons...)'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('log')
    parser.add_argument('--top', type=int, default=12)
    args = parser.parse_args()
    # One line per output: a command with several outputs counts once, under its first output.
    steps = {}
    with open(args.log) as log:
        for line in log:
            if line.startswith('#'):
                continue
            start, end, _, target, command = line.rstrip('\n').split('\t')
            steps.setdefault((start, command), (target, int(end) - int(start)))
    by_kind = collections.Counter()
    for target, ms in steps.values():
        by_kind[kind(target)] += ms
    print(f'  {len(steps)} steps; time by kind of step (s):')
    for name, ms in by_kind.most_common():
        print(f'    {ms / 1000:8.1f}  {name}')
    print('  longest steps (s):')
    for target, ms in sorted(steps.values(), key=lambda step: -step[1])[:args.top]:
        print(f'    {ms / 1000:8.1f}  {target}')


if __name__ == '__main__':
    main()
