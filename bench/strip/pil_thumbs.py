#!/usr/bin/python3
"""The peer of the strip: PIL's draft() + thumbnail() in a process pool of one worker per core,
making the same 128-pixel thumbnails (written as PNG, as the strip writes its cache entries).
Prints the time for the first FIRST pictures and the throughput over all of them, the pool
started beforehand.  Usage: pil_thumbs.py DIRECTORY OUTDIR [FIRST]"""
import multiprocessing
import os
import sys
import time

from PIL import Image


def make(job):
    path, out = job
    with Image.open(path) as im:
        im.draft("RGB", (128, 128))
        im.thumbnail((128, 128))
        im.save(out, "PNG")
    return 1


def main():
    directory, outdir = sys.argv[1], sys.argv[2]
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 13
    names = sorted(n for n in os.listdir(directory) if n.lower().endswith((".jpg", ".jpeg")))
    jobs = [(os.path.join(directory, n), os.path.join(outdir, n + ".png")) for n in names]
    workers = os.cpu_count()
    with multiprocessing.Pool(workers) as pool:
        pool.map(int, range(workers * 4))  # every worker started
        start = time.perf_counter()
        pool.map(make, jobs[:first], chunksize=1)
        first_s = time.perf_counter() - start
        start = time.perf_counter()
        pool.map(make, jobs, chunksize=1)
        all_s = time.perf_counter() - start
    print(f"workers {workers}\nfirst_s {first_s:.4f}\nall_s {all_s:.4f}\n"
          f"pictures_per_s {len(jobs) / all_s:.1f}")


if __name__ == "__main__":
    main()
