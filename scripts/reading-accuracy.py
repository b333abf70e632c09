#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How well the program reads stop names for an engine that cannot read kanji: the ja-Hrkt
readings of a GTFS-JP feed's translations.txt against what `hy3tool speak` gives for each name
inside an announcement (次は、NAMEです。). Long vowels written either way count the same.
   scripts/reading-accuracy.py [--hy3tool PATH] [--misses FILE] FEED.zip|FOLDER...
Names with Latin letters (spelt by the engine) and readings shorter than half the name (a part
of it only) are left out; bracketed notes 【…】, and （…） the reading leaves out, are dropped."""
import argparse, csv, io, os, re, subprocess, sys, tempfile, unicodedata, zipfile

def tables(feed):
    def read(name):
        if os.path.isdir(feed):
            path = os.path.join(feed, name)
            return open(path, encoding='utf-8-sig').read() if os.path.exists(path) else None
        with zipfile.ZipFile(feed) as z:
            names = [n for n in z.namelist() if n.rsplit('/', 1)[-1] == name]
            return z.read(names[0]).decode('utf-8-sig') if names else None
    return read('translations.txt'), read('stops.txt')

def pairs(feed):
    trans, stops = tables(feed)
    if not trans:
        return {}
    rows = list(csv.DictReader(io.StringIO(trans, newline=None)))
    found = {}
    if rows and 'trans_id' in rows[0]:  # the older GTFS-JP layout
        for r in rows:
            if r.get('lang') == 'ja-Hrkt':
                found.setdefault(r['trans_id'].strip(), r['translation'].strip())
        return found
    names = {}
    if stops:
        for r in csv.DictReader(io.StringIO(stops, newline=None)):
            names[r['stop_id'].strip()] = r['stop_name'].strip()
    for r in rows:
        if r.get('language') != 'ja-Hrkt' or r.get('table_name') != 'stops':
            continue
        name = (r.get('field_value') or '').strip() or names.get((r.get('record_id') or '').strip())
        if name:
            found.setdefault(name, r['translation'].strip())
    return found

VOWEL = {}
for row, v in (('あかさたなはまやらわがざだばぱぁゃ', 'あ'), ('いきしちにひみりぎじぢびぴぃ', 'い'),
               ('うくすつぬふむゆるぐずづぶぷぅゅ', 'う'), ('えけせてねへめれげぜでべぺぇ', 'え'),
               ('おこそとのほもよろをごぞどぼぽぉょ', 'お')):
    for c in row:
        VOWEL[c] = v

def sound(s):
    s = unicodedata.normalize('NFKC', s)
    s = ''.join(chr(ord(c) - 0x60) if 'ァ' <= c <= 'ヶ' else c for c in s)
    s = ''.join(c for c in s if c not in ' 　・()（）「」-‐〜~.,、。')
    out = ''
    for c in s:
        prev = VOWEL.get(out[-1]) if out else None
        if c == 'ー' and prev:
            c = prev
        elif (prev, c) in (('お', 'う'), ('え', 'い')):
            c = prev
        out += c
    return out.replace('づ', 'ず').replace('ぢ', 'じ')

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--hy3tool', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'hy3tool'))
    ap.add_argument('--misses')
    ap.add_argument('feeds', nargs='+')
    a = ap.parse_args()
    every = {}
    for feed in a.feeds:
        for k, v in pairs(feed).items():
            every.setdefault(k, v)
    kept, latin, partial = [], 0, 0
    for name, ref in every.items():
        n = re.sub('【[^】]*】', '', name)
        if re.search('[A-Za-zＡ-Ｚａ-ｚ]', n):
            latin += 1
            continue
        if re.search('[（(]', n) and not re.search('[（(]', ref):
            n = re.sub('[（(][^）)]*[）)]', '', n)
        if len(ref) < len(n) / 2 or '"' in n:
            partial += 1
            continue
        kept.append((n, ref))
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.txt', delete=False) as f:
        for n, _ in kept:
            f.write('"次は、%sです。",0,0\n' % n)
        source = f.name
    try:
        run = subprocess.run([a.hy3tool, 'speak', source], capture_output=True, text=True)
    finally:
        os.unlink(source)
    if run.returncode != 0:
        sys.exit('reading-accuracy: hy3tool speak failed: ' + run.stderr)
    said = run.stdout.split('\n')
    misses = []
    for (n, ref), got in zip(kept, said):
        g = got[len('ツギワ、'):] if got.startswith('ツギワ、') else got
        g = g[:-len('デス。')] if g.endswith('デス。') else g
        if sound(g) != sound(ref):
            misses.append((n, ref, g))
    kanji = sum(1 for m in misses if re.search('[\u3400-\u9fff々]', m[2]))
    print('names %d (left out: %d with Latin letters, %d with a partial reading); right %d of %d (%.0f %%); '
          'kanji left in %d' % (len(every), latin, partial, len(kept) - len(misses), len(kept),
                                100.0 * (len(kept) - len(misses)) / max(1, len(kept)), kanji))
    if run.stderr:
        print(run.stderr.strip())
    if a.misses:
        with open(a.misses, 'w', encoding='utf-8') as f:
            for m in misses:
                f.write('\t'.join(m) + '\n')

main()
