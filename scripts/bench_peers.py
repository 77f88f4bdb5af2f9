#!/usr/bin/env python3
"""Times our engines and their CPU peers on the same published weights, in
turn, round after round, on the same cores, with the machine's limits
measured in the same run; writes the figures as a benchmark program's
results (peers_bench.json and .txt) for scripts/bench_report.py.

    bench_peers.py run <work folder> <our driver> <results folder>
    bench_peers.py convert-ct2 <transformers model folder> <ct2 folder>
    bench_peers.py whisper <ct2 folder> <compute type> <threads> <clips.tsv> <window.wav> [<long.wav>]
    bench_peers.py whispercpp <ggml model file> <threads> <clips.tsv> <window.wav> [<long.wav>]
    bench_peers.py lm <gguf file> <threads> <prompt tokens> <decode tokens>

The last two are one peer measurement each, printed as one JSON object (run
calls them in a process of their own, pinned like ours). run reads its plan
from the environment (see bench-peers.sh)."""
import json
import os
import re
import statistics
import subprocess
import sys
import time
import wave

import numpy as np


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
    return data.astype(np.float32) / 32768.0


def time_transcriptions(transcribe, clips, long_path, out):
    """Times transcribe(audio, language) over the clips list (path<TAB>language a line) and
    the long recording, if any; adds the times and texts to out and returns it."""
    texts, busy, audio_s = [], 0.0, 0.0
    for line in open(clips, encoding="utf-8"):
        path, language = line.rstrip("\n").split("\t")
        audio = read_wav(path)
        t0 = time.perf_counter()
        texts.append(transcribe(audio, language))
        busy += time.perf_counter() - t0
        audio_s += len(audio) / 16000
    out.update(clips_s=busy, clips_audio_s=audio_s, clips_text=texts)
    if long_path:
        audio = read_wav(long_path)
        t0 = time.perf_counter()
        out["long_text"] = transcribe(audio, "en")
        out["long_s"] = time.perf_counter() - t0
        out["long_audio_s"] = len(audio) / 16000
    return out


def words(text):
    text = text.lower().replace("ё", "е")
    return re.sub(r"[\W_]+", " ", text).split()


def edits(ref, hyp):
    row = list(range(len(hyp) + 1))
    for i in range(1, len(ref) + 1):
        diag, row[0] = row[0], i
        for j in range(1, len(hyp) + 1):
            up = row[j]
            row[j] = min(up + 1, row[j - 1] + 1, diag + (ref[i - 1] != hyp[j - 1]))
            diag = up
    return row[-1]


def wer(truths, texts):
    n = sum(len(words(t)) for t in truths)
    e = sum(edits(words(t), words(h)) for t, h in zip(truths, texts))
    return 100.0 * e / max(1, n)


def convert_ct2(model, out):
    """CTranslate2's converter of transformers models (float32 weights; the
    int8 compute type quantises them at load). This CTranslate2 names the
    load's dtype as newer transformers do; the pinned one takes torch_dtype."""
    from ctranslate2.converters import TransformersConverter

    class Converter(TransformersConverter):
        def load_model(self, model_class, name, **kwargs):
            if "dtype" in kwargs:
                kwargs["torch_dtype"] = kwargs.pop("dtype")
            return super().load_model(model_class, name, **kwargs)

    Converter(model, copy_files=["tokenizer.json", "preprocessor_config.json"]).convert(out, quantization="float32", force=True)


# --- one peer measurement -------------------------------------------------

def peer_whisper(folder, compute, threads, clips, window_path, long_path=None):
    from faster_whisper import WhisperModel
    model = WhisperModel(folder, device="cpu", compute_type=compute, cpu_threads=threads, num_workers=1)
    out = {"threads": threads}
    window = read_wav(window_path)[:480000]
    features = model.feature_extractor(window)[:, :3000]
    model.encode(features)
    t0 = time.perf_counter()
    encoded = model.encode(features)
    out["encoder_s"] = time.perf_counter() - t0
    tok = model.hf_tokenizer
    prompt = [tok.token_to_id(t) for t in ("<|startoftranscript|>", "<|en|>", "<|transcribe|>", "<|notimestamps|>")]
    eot = tok.token_to_id("<|endoftext|>")

    def generate(n):
        t0 = time.perf_counter()
        r = model.model.generate(encoded, [prompt], beam_size=1, max_length=len(prompt) + n,
                                 suppress_blank=False, suppress_tokens=[eot])
        return time.perf_counter() - t0, len(r[0].sequences_ids[0])

    generate(2)
    t1, n1 = generate(1)
    t64, n64 = generate(65 if compute != "float32" else 17)
    out["decoder_ms_per_token"] = (t64 - t1) / max(1, n64 - n1) * 1e3
    out["decoder_tokens"] = n64

    def transcribe(audio, language):
        segments, _ = model.transcribe(audio, language=language, beam_size=1, temperature=0.0,
                                       compression_ratio_threshold=None, log_prob_threshold=None,
                                       no_speech_threshold=None, vad_filter=False, word_timestamps=False)
        return "".join(s.text for s in segments)

    return time_transcriptions(transcribe, clips, long_path, out)


def peer_whispercpp(path, threads, clips, window_path, long_path=None):
    """whisper.cpp through pywhispercpp (built from its source here): the same figures."""
    import ctypes
    import glob
    import sysconfig
    # Its wheel built here puts whisper.cpp's libraries beside the module, with no run path to them.
    site = sysconfig.get_paths()["platlib"]
    for pattern in ("libggml-base.so.*", "libggml-cpu.so.*", "libggml.so.*", "libwhisper.so.*"):
        for lib in sorted(glob.glob(os.path.join(site, pattern)))[:1]:
            ctypes.CDLL(lib, mode=ctypes.RTLD_GLOBAL)
    from pywhispercpp.model import Model
    import _pywhispercpp as pw
    model = Model(path, n_threads=threads, print_progress=False, print_realtime=False, print_timestamps=False,
                  temperature_inc=0.0, suppress_blank=True)
    ctx = model._ctx
    out = {"threads": threads}
    window = read_wav(window_path)[:480000]
    pw.whisper_pcm_to_mel(ctx, window, len(window), threads)
    pw.whisper_encode(ctx, 0, threads)
    t0 = time.perf_counter()
    pw.whisper_encode(ctx, 0, threads)
    out["encoder_s"] = time.perf_counter() - t0
    prompt = [pw.whisper_token_sot(ctx), pw.whisper_token_lang(ctx, pw.whisper_lang_id("en")),
              pw.whisper_token_transcribe(ctx), pw.whisper_token_not(ctx)]
    # Its binding passes one token a call.
    for i, token in enumerate(prompt):
        pw.whisper_decode(ctx, token, 1, i, threads)
    steps = 16
    t0 = time.perf_counter()
    for s in range(steps):  # a fixed walk of text tokens: a step costs the same whichever it is
        pw.whisper_decode(ctx, 220 + s, 1, len(prompt) + s, threads)
    out["decoder_ms_per_token"] = (time.perf_counter() - t0) / steps * 1e3

    def transcribe(audio, language):
        return "".join(s.text for s in model.transcribe(audio, language=language))

    return time_transcriptions(transcribe, clips, long_path, out)


def peer_lm(path, threads, prompt_tokens, decode_tokens):
    import llama_cpp
    from llama_cpp import Llama
    llm = Llama(model_path=path, n_threads=threads, n_threads_batch=threads, n_ctx=1024, n_batch=512,
                verbose=False)
    vocab = llm.n_vocab()
    rng = np.random.default_rng(1)
    prompt = [int(t) for t in rng.integers(0, vocab, prompt_tokens)]
    llm.eval(prompt[:16])
    llm.reset()
    t0 = time.perf_counter()
    llm.eval(prompt)
    prefill = time.perf_counter() - t0
    t0 = time.perf_counter()
    # The greedy token from the context's logits of the last token: without
    # logits_all the library leaves its own scores unfilled.
    last = lambda: np.ctypeslib.as_array(llama_cpp.llama_get_logits_ith(llm.ctx, -1), shape=(vocab,))
    fed = []
    for _ in range(decode_tokens):
        fed.append(int(np.argmax(last())))
        llm.eval(fed[-1:])
    decode = time.perf_counter() - t0
    return {"threads": threads, "prefill_tok_s": prompt_tokens / prefill, "decode_tok_s": decode_tokens / decode,
            "file_bytes": os.path.getsize(path), "distinct_tokens": len(set(fed))}


# --- the run ----------------------------------------------------------------

def cores(threads, total):
    # The last cores of the machine, so the rows below all cores share their cores.
    if threads >= total:
        return "0-%d" % (total - 1)
    return "%d-%d" % (total - threads, total - 1)


def call(command, threads, total, timeout=1800):
    line = ["taskset", "-c", cores(threads, total)] + command
    r = subprocess.run(line, capture_output=True, text=True, timeout=timeout)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(command[:3]), r.stderr.strip()[-400:]))
    return json.loads(r.stdout.strip().splitlines()[-1])


def whisper_work(config):
    """Multiply-adds of the encoder on a window and bytes of weights one decoder step reads (per weight byte)."""
    d, layers, ffn = config["d_model"], config["encoder_layers"], config["encoder_ffn_dim"]
    mels, positions = config["num_mel_bins"], config["max_source_positions"]
    macs = mels * d * 3 * 2 * positions + d * d * 3 * positions  # the two convolutions
    macs += layers * positions * (4 * d * d + 2 * d * ffn)        # projections and feed-forward
    macs += layers * 2 * positions * positions * d                # attention
    dl, dffn = config["decoder_layers"], config["decoder_ffn_dim"]
    weights = dl * (4 * d * d + 2 * d * d + 2 * d * dffn) + config["vocab_size"] * d
    return macs, weights


def processor():
    """The processor's model name and its widest vector units, from /proc/cpuinfo."""
    name, flags = "unknown", set()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() == "model name" and name == "unknown":
                    name = value.strip()
                elif key.strip() == "flags" and not flags:
                    flags = set(value.split())
    except OSError:
        pass
    units = [u for u, flag in (("AVX-512 VNNI", "avx512_vnni"), ("AVX-512 BF16", "avx512_bf16"), ("AVX2", "avx2"))
             if flag in flags]
    return "%s, %s" % (name, " and ".join(units) if units else "no AVX2")


def legend():
    from importlib import metadata

    def version(name):
        try:
            return metadata.version(name)
        except metadata.PackageNotFoundError:
            return "not installed"
    native = os.environ.get("PEERS_ISA", "native") == "native"
    chosen = os.environ.get("DUNMAR_NN_KERNELS", "")
    built = "GGML_NATIVE" if native else "for AVX2 alone"
    return [
        "Peers: int8_peer / f32_peer = faster-whisper %s on CTranslate2 %s, compute type int8 / float32 (CTranslate2's"
        % (version("faster-whisper"), version("ctranslate2")),
        "  converter, float32 weights); wcpp = whisper.cpp through pywhispercpp %s (built here, %s; ggml f16"
        % (version("pywhispercpp"), built),
        "  weights by whisper.cpp's converter); q4_0 / q8_0 = llama.cpp through llama-cpp-python %s (built here,"
        % version("llama-cpp-python"),
        "  %s, CPU only; GGUF by its convert_hf_to_gguf.py, Q4_0 by llama_model_quantize); transformers_wer ="
        " transformers %s (the references' answers)." % (built, version("transformers")),
        "Ours: Whisper on the published half floats as read, on the products the program opens it on (float for tiny,"
        " narrower than 512; int8 from base up); the language model in its calibrated 4-bit form as the program"
        " loads it (groups of 64, ~4.5 bits a weight, as Q4_0; its head in eight bits, a float step per 64).",
        "Load: made_s = the first load, the 4-bit form made and kept beside the model; kept_s = a later one, from"
        " the kept file; rss_of_four_bit = resident after load ÷ the 4-bit form; peak_of_file = the making"
        " load's peak ÷ the published file.",
        "Instruction sets: %s." % (("each side's best on this processor" if not chosen else
                                    "ours DUNMAR_NN_KERNELS=%s, the peers' best on this processor" % chosen) if native
                                   else "AVX2 on both sides (ours DUNMAR_NN_KERNELS=avx2, CTranslate2 CT2_FORCE_CPU_ISA=AVX2)"),
        "ratio_* = the peer's time ÷ ours (above 1: ours is faster); tok/s ratios = ours ÷ the peer's.",
        "Shares of the limit: of_float_peak = encoder multiply-adds × 2 ÷ time ÷ the float peak (int8 peers: of the int8 peak);",
        "  of_read = weight bytes a decoder step or language-model token reads ÷ time ÷ the read bandwidth",
        "  (ours as it runs them: int8 1.25 bytes with their steps and sums, the float form as published; int8 peer 1 byte,",
        "  f32 peer 4 bytes, whisper.cpp f16, GGUF by its file size); of_int8_peak = prefill",
        "  multiply-adds ÷ the int8 peak.",
        "Decoder per token: ours and whisper.cpp 64 / 16 steps on a fixed walk of text tokens after the prompt, on the first 30 s of the ten minutes;",
        "  CTranslate2 the time of 65 (float32: 17) greedy tokens less that of one, over the tokens made.",
        "Clips: greedy, beam 1, no fallback, time stamps on, the reference's options; the word error rate of every",
        "  engine is scored here by one rule (lower case, letters and digits); ten minutes: whole sentences of two voices.",
    ]


def median(values):
    return statistics.median(values) if values else float("nan")


def run(work, driver, results):
    env = os.environ
    rounds = int(env.get("PEERS_ROUNDS", "3"))
    total = os.cpu_count()
    threads_all = [int(t) for t in env.get("PEERS_THREADS", "1 2 4 8 %d" % total).split()]
    plan = json.loads(env["PEERS_PLAN"])  # {"whisper": {name: [threads]}, "long": {name: [threads]}, "lm": [threads]}
    models = env["PEERS_MODELS"]
    clips_timed, truths_all, truths, long_truth = os.path.join(work, "clips.tsv"), [], [], ""
    # The clips and the ten minutes, where the plan times a Whisper model.
    if plan["whisper"] or plan.get("accuracy"):
        for line in open(os.path.join(work, "clips-all.tsv"), encoding="utf-8"):
            truths_all.append(line.rstrip("\n").split("\t")[2])
        truths = [line.rstrip("\n").split("\t")[2] for line in open(os.path.join(work, "clips-timed.tsv"), encoding="utf-8")]
        with open(clips_timed, "w", encoding="utf-8") as f:
            for line in open(os.path.join(work, "clips-timed.tsv"), encoding="utf-8"):
                f.write("\t".join(line.split("\t")[:2]) + "\n")
        long_truth = open(os.path.join(work, "ten-minutes.txt"), encoding="utf-8").read()
    window, long_wav = os.path.join(work, "window.wav"), os.path.join(work, "ten-minutes.wav")
    py = sys.executable
    me = os.path.abspath(__file__)
    started = time.time()
    log = lambda *a: print("bench-peers: %5.0f s" % (time.time() - started), *a, file=sys.stderr, flush=True)

    peaks = {t: [] for t in threads_all}
    figures = {}  # (kind, model, threads, engine) -> list of dicts

    def measure(key, command, threads, timeout=1800):
        try:
            figures.setdefault(key, []).append(call(command, threads, total, timeout))
        except (RuntimeError, subprocess.TimeoutExpired, ValueError) as e:
            log("failed", key, str(e)[-300:])

    # The language models: {name: [threads]} (a plain list: SmolLM2-135M-Instruct at those).
    lm_plan = plan["lm"] if isinstance(plan["lm"], dict) else {"SmolLM2-135M-Instruct": plan["lm"]}
    lm_plan = {name: [t for t in ts if t in threads_all] for name, ts in lm_plan.items()}
    lm_folder = lambda name: os.path.join(models, "HuggingFaceTB", name)
    prompt_tokens, decode_tokens = int(env.get("PEERS_PROMPT", "300")), int(env.get("PEERS_DECODE", "128"))
    # The clips and the ten minutes are long: timed in the first round only unless asked.
    clip_rounds = int(env.get("PEERS_CLIP_ROUNDS", "1"))
    no_clips = os.path.join(work, "clips-none.tsv")
    open(no_clips, "w").close()
    for r in range(rounds):
        clips_tsv = clips_timed if r < clip_rounds else no_clips
        for t in threads_all:
            peaks[t].append(call([driver, "peaks", str(t)], t, total))
        for name, ts in plan["whisper"].items():
            folder = os.path.join(models, "openai", name)
            ct2 = os.path.join(work, "ct2", name)
            for t in ts:
                if t not in threads_all:
                    continue
                long_args = [long_wav] if r == 0 and t in plan["long"].get(name, []) else []
                log("round %d %s %d threads" % (r + 1, name, t))
                measure(("whisper", name, t, "ours"), [driver, "whisper", folder, str(t), clips_tsv, window] + long_args, t)
                measure(("whisper", name, t, "ct2_int8"),
                        [py, me, "whisper", ct2, "int8", str(t), clips_tsv, window] + long_args, t)
                # float32 decodes slowly here: its encoder and decoder steps only.
                measure(("whisper", name, t, "ct2_float32"), [py, me, "whisper", ct2, "float32", str(t), no_clips, window], t)
                ggml = os.path.join(work, "ggml", name, "ggml-model.bin")
                if os.path.exists(ggml):
                    # Its clips only when asked: its steps meet at barriers that a loaded machine stretches.
                    wcpp_clips = env.get("PEERS_WCPP_CLIPS") == "1"
                    measure(("whisper", name, t, "whispercpp"),
                            [py, me, "whispercpp", ggml, str(t), clips_tsv if wcpp_clips else no_clips, window]
                            + (long_args if wcpp_clips else []), t, int(env.get("PEERS_WCPP_TIMEOUT", "240")))
    # The accuracy: every clip once, at 8 threads (or the most planned).
    accuracy = {}
    if env.get("PEERS_ALL_CLIPS", "1") == "1" and plan.get("accuracy"):
        all_tsv = os.path.join(work, "clips-all-paths.tsv")
        with open(all_tsv, "w", encoding="utf-8") as f:
            for line in open(os.path.join(work, "clips-all.tsv"), encoding="utf-8"):
                f.write("\t".join(line.split("\t")[:2]) + "\n")
        for name in plan.get("accuracy", []):
            t = 8 if 8 in threads_all else threads_all[-1]
            log("all clips", name)
            folder = os.path.join(models, "openai", name)
            engines = [("ours", [driver, "whisper", folder, str(t), all_tsv, window]),
                       ("ct2_int8", [py, me, "whisper", os.path.join(work, "ct2", name), "int8", str(t), all_tsv, window])]
            ggml = os.path.join(work, "ggml", name, "ggml-model.bin")
            if os.path.exists(ggml) and env.get("PEERS_WCPP_CLIPS") == "1":
                engines.append(("whispercpp", [py, me, "whispercpp", ggml, str(t), all_tsv, window]))
            for engine, command in engines:
                try:
                    o = call(command, t, total)
                    accuracy[(name, engine)] = (wer(truths_all, o["clips_text"]), o["clips_s"])
                except (RuntimeError, subprocess.TimeoutExpired, ValueError) as e:
                    log("failed", name, engine, str(e)[-300:])
        for name in plan.get("accuracy", []):
            expected = os.path.join(env.get("PEERS_REFERENCE", ""), name, "expected.json")
            if os.path.exists(expected):
                heard = [c["heard"] for c in json.load(open(expected, encoding="utf-8"))["clips"]]
                if len(heard) == len(truths_all):
                    accuracy[(name, "transformers")] = (wer(truths_all, heard), float("nan"))
    # The language models last (their GGUF files are made while the Whisper rounds run). First
    # the load as the program loads it, at 8 threads (or the most planned): its 4-bit form made
    # (the kept file removed), then read from the kept file; once, the making is long.
    load_threads = 8 if 8 in threads_all else threads_all[-1]
    for name in lm_plan:
        log("load %s %d threads" % (name, load_threads))
        measure(("lm_load", name, load_threads, "ours"), [driver, "lm-load", lm_folder(name), str(load_threads)],
                load_threads)
    for r in range(rounds):
        for t in threads_all:
            peaks[t].append(call([driver, "peaks", str(t)], t, total))
        for name, ts in lm_plan.items():
            for t in ts:
                log("round %d %s %d threads" % (r + 1, name, t))
                measure(("lm", name, t, "ours"),
                        [driver, "lm", lm_folder(name), str(t), str(prompt_tokens), str(decode_tokens)], t)
                for bits in ("Q4_0", "Q8_0"):
                    gguf = os.path.join(work, "gguf", "%s-%s.gguf" % (name, bits))
                    # A healthy call takes seconds; on a loaded machine its barriers can stretch it to minutes.
                    measure(("lm", name, t, "llama_" + bits),
                            [py, me, "lm", gguf, str(t), str(prompt_tokens), str(decode_tokens)], t,
                            int(env.get("PEERS_LM_TIMEOUT", "60")))
    log("done")

    # The limits of the run: the best of its rounds at each thread count.
    limit = {t: {k: max(p.get(k, 0) for p in peaks[t]) for k in ("read_GBps", "float_Gflops", "int8_GMACs", "int8_tile_GMACs")}
             for t in threads_all}
    benchmarks, printed = [], []
    printed.append("Limits of this run (best of %d rounds; cores pinned with taskset, %s):" % (
        rounds, ", ".join("%d threads on %s" % (t, cores(t, total)) for t in threads_all)))
    printed.append("  processor: %s" % processor())
    for t in threads_all:
        printed.append("  %2d threads: read %.1f GB/s, float %.0f Gflop/s (FMA), int8 %.0f GMAC/s (vpmaddubsw); "
                       "our int8 tile in the first-level cache %.0f GMAC/s (%.0f %% of the int8 peak)" % (
            t, limit[t]["read_GBps"], limit[t]["float_Gflops"], limit[t]["int8_GMACs"], limit[t]["int8_tile_GMACs"],
            100 * limit[t]["int8_tile_GMACs"] / limit[t]["int8_GMACs"] if limit[t]["int8_GMACs"] else 0))

    def row(table, name, seconds, counters):
        benchmarks.append({"name": name, "run_name": name, "run_type": "iteration", "iterations": rounds,
                           "real_time": seconds * 1e9, "cpu_time": seconds * 1e9, "time_unit": "ns",
                           "table": table, **{k: v for k, v in counters.items() if v == v}})

    for name in plan["whisper"]:
        config = json.load(open(os.path.join(models, "openai", name, "config.json"), encoding="utf-8"))
        macs, weights = whisper_work(config)
        for t in plan["whisper"][name]:
            if t not in threads_all:
                continue
            get = lambda engine, k: median([f[k] for f in figures.get(("whisper", name, t, engine), []) if k in f])
            table = "%s, %d threads" % (name, t)
            lim = limit[t]

            def wcpp(k, counters):
                v = median([f[k] for f in figures.get(("whisper", name, t, "whispercpp"), [])
                            if k in f and (k != "clips_s" or f.get("clips_text"))])
                return counters(v) if v == v else {}
            enc = {e: get(e, "encoder_s") for e in ("ours", "ct2_int8", "ct2_float32")}
            row(table, "%s/threads:%d/encoder_30s" % (name, t), enc["ours"], {
                "int8_peer_s": enc["ct2_int8"], "ratio_int8": enc["ct2_int8"] / enc["ours"],
                "f32_peer_s": enc["ct2_float32"], "ratio_f32": enc["ct2_float32"] / enc["ours"],
                "of_float_peak": 2 * macs / enc["ours"] / (lim["float_Gflops"] * 1e9),
                "int8_peer_of_int8_peak": macs / enc["ct2_int8"] / (lim["int8_GMACs"] * 1e9),
                "f32_peer_of_float_peak": 2 * macs / enc["ct2_float32"] / (lim["float_Gflops"] * 1e9),
                **wcpp("encoder_s", lambda v: {"wcpp_s": v, "ratio_wcpp": v / enc["ours"],
                                               "wcpp_of_float_peak": 2 * macs / v / (lim["float_Gflops"] * 1e9)})})
            dec = {e: get(e, "decoder_ms_per_token") for e in ("ours", "ct2_int8", "ct2_float32")}
            bw = lim["read_GBps"] * 1e9
            row(table, "%s/threads:%d/decoder_token" % (name, t), dec["ours"] / 1e3, {
                "int8_peer_ms": dec["ct2_int8"], "ratio_int8": dec["ct2_int8"] / dec["ours"],
                "f32_peer_ms": dec["ct2_float32"], "ratio_f32": dec["ct2_float32"] / dec["ours"],
                "of_read": get("ours", "decoder_bytes") / (dec["ours"] / 1e3) / bw,  # in the form ours runs
                "int8_peer_of_read": weights / (dec["ct2_int8"] / 1e3) / bw,
                "f32_peer_of_read": 4 * weights / (dec["ct2_float32"] / 1e3) / bw,
                **wcpp("decoder_ms_per_token", lambda v: {"wcpp_ms": v, "ratio_wcpp": v / dec["ours"],
                                                          "wcpp_of_read": 2 * weights / (v / 1e3) / bw})})
            clip = {e: median([f["clips_s"] for f in figures.get(("whisper", name, t, e), []) if f.get("clips_text")])
                    for e in ("ours", "ct2_int8", "ct2_float32")}
            texts = {e: [f["clips_text"] for f in figures.get(("whisper", name, t, e), [])] for e in clip}
            w = {e: (wer(truths, texts[e][0]) if texts[e] and texts[e][0] else float("nan")) for e in clip}
            if clip["ours"] == clip["ours"]:
                row(table, "%s/threads:%d/clips_%d" % (name, t, len(truths)), clip["ours"], {
                    "int8_peer_s": clip["ct2_int8"], "ratio_int8": clip["ct2_int8"] / clip["ours"],
                    "wer": w["ours"], "int8_peer_wer": w["ct2_int8"],
                    **wcpp("clips_s", lambda v: {"wcpp_s": v, "ratio_wcpp": v / clip["ours"],
                                                 "wcpp_wer": wer(truths, [f for f in figures[("whisper", name, t, "whispercpp")] if f.get("clips_text")][0]["clips_text"])})})
            if t in plan["long"].get(name, []):
                lg = {e: get(e, "long_s") for e in clip}
                lw = {e: median([wer([long_truth], [f["long_text"]]) for f in figures.get(("whisper", name, t, e), []) if "long_text" in f])
                      for e in clip}
                row(table, "%s/threads:%d/ten_minutes" % (name, t), lg["ours"], {
                    "int8_peer_s": lg["ct2_int8"], "ratio_int8": lg["ct2_int8"] / lg["ours"],
                    "wer": lw["ours"], "int8_peer_wer": lw["ct2_int8"],
                    **wcpp("long_s", lambda v: {"wcpp_s": v, "ratio_wcpp": v / lg["ours"],
                                                "wcpp_wer": median([wer([long_truth], [f["long_text"]]) for f in figures[("whisper", name, t, "whispercpp")] if "long_text" in f])})})
        if any((name, e) in accuracy for e in ("ours", "ct2_int8", "ct2_float32")):
            a = lambda e, i: accuracy.get((name, e), (float("nan"), float("nan")))[i]
            t = 8 if 8 in threads_all else threads_all[-1]
            row("%s, all %d clips, %d threads, one pass" % (name, len(truths_all), t),
                "%s/threads:%d/clips_%d" % (name, t, len(truths_all)), a("ours", 1), {
                    "int8_peer_s": a("ct2_int8", 1), "ratio_int8": a("ct2_int8", 1) / a("ours", 1),
                    "f32_peer_s": a("ct2_float32", 1), "ratio_f32": a("ct2_float32", 1) / a("ours", 1),
                    "wer": a("ours", 0), "int8_peer_wer": a("ct2_int8", 0), "f32_peer_wer": a("ct2_float32", 0),
                    **({"wcpp_s": a("whispercpp", 1), "ratio_wcpp": a("whispercpp", 1) / a("ours", 1),
                        "wcpp_wer": a("whispercpp", 0)} if (name, "whispercpp") in accuracy else {}),
                    "transformers_wer": accuracy.get((name, "transformers"), (float("nan"),))[0]})

    for name in lm_plan:
        loads = figures.get(("lm_load", name, load_threads, "ours"), [])
        if not loads:
            continue
        f = loads[0]
        mb = 1 / (1 << 20)
        row("%s, load" % name, "%s/threads:%d/load" % (name, load_threads), f["load_kept_s"], {
            "made_s": f["load_made_s"], "kept_s": f["load_kept_s"],
            "rss_after_kept_MB": f["rss_after_kept"] * mb, "rss_after_made_MB": f["rss_after_made"] * mb,
            "four_bit_MB": f["four_bit_bytes"] * mb, "file_MB": f["file_bytes"] * mb, "peak_MB": f["peak_made"] * mb,
            "rss_of_four_bit": f["rss_after_kept"] / f["four_bit_bytes"],
            "made_rss_of_four_bit": f["rss_after_made"] / f["four_bit_bytes"],
            "peak_of_file": f["peak_made"] / f["file_bytes"]})
    for name, ts in lm_plan.items():
        for t in ts:
            got = lambda engine, k: median([f[k] for f in figures.get(("lm", name, t, engine), []) if k in f])
            table = "%s, %d threads" % (name, t)
            bw, i8 = limit[t]["read_GBps"] * 1e9, limit[t]["int8_GMACs"] * 1e9
            ours_bytes, macs = got("ours", "decode_bytes"), got("ours", "macs_per_token")
            d = {e: got(e, "decode_tok_s") for e in ("ours", "llama_Q4_0", "llama_Q8_0")}
            p = {e: got(e, "prefill_tok_s") for e in d}
            row(table, "%s/threads:%d/decode" % (name, t), 1 / d["ours"], {
                "tok/s": d["ours"], "q4_0_peer_tok/s": d["llama_Q4_0"], "ratio_q4_0": d["ours"] / d["llama_Q4_0"],
                "q8_0_peer_tok/s": d["llama_Q8_0"], "ratio_q8_0": d["ours"] / d["llama_Q8_0"],
                "of_read": d["ours"] * ours_bytes / bw,
                "q4_0_peer_of_read": d["llama_Q4_0"] * got("llama_Q4_0", "file_bytes") / bw,
                "q8_0_peer_of_read": d["llama_Q8_0"] * got("llama_Q8_0", "file_bytes") / bw})
            row(table, "%s/threads:%d/prefill_%d" % (name, t, prompt_tokens), 1 / p["ours"], {
                "tok/s": p["ours"], "q4_0_peer_tok/s": p["llama_Q4_0"], "ratio_q4_0": p["ours"] / p["llama_Q4_0"],
                "q8_0_peer_tok/s": p["llama_Q8_0"], "ratio_q8_0": p["ours"] / p["llama_Q8_0"],
                "first_token_s": prompt_tokens / p["ours"], "q4_0_peer_first_token_s": prompt_tokens / p["llama_Q4_0"],
                "of_int8_peak": p["ours"] * macs / i8, "q4_0_peer_of_int8_peak": p["llama_Q4_0"] * macs / i8,
                "q8_0_peer_of_int8_peak": p["llama_Q8_0"] * macs / i8})

    printed.append("")
    printed += legend()
    printed.append("")
    printed.append("Run took %.0f s; %d rounds; timed clips: %d of %d." % (time.time() - started, rounds, len(truths), len(truths_all)))
    os.makedirs(results, exist_ok=True)
    context = {"date": time.strftime("%Y-%m-%dT%H:%M:%S"), "num_cpus": total}
    with open(os.path.join(results, "peers_bench.json"), "w", encoding="utf-8") as f:
        json.dump({"context": context, "benchmarks": benchmarks}, f, indent=1)
    with open(os.path.join(results, "peers_bench.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(printed + [env.get("PEERS_NOTE", "")]) + "\n")
    with open(os.path.join(results, "peers_raw.json"), "w", encoding="utf-8") as f:
        json.dump({"%s|%s|%d|%s" % k: v for k, v in figures.items()}, f)


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    a = sys.argv[2:]
    if what == "convert-ct2" and len(a) == 2:
        convert_ct2(*a)
    elif what == "run" and len(a) == 3:
        run(*a)
    elif what == "whisper" and len(a) in (5, 6):
        print(json.dumps(peer_whisper(a[0], a[1], int(a[2]), a[3], a[4], a[5] if len(a) == 6 else None)))
    elif what == "whispercpp" and len(a) in (4, 5):
        print(json.dumps(peer_whispercpp(a[0], int(a[1]), a[2], a[3], a[4] if len(a) == 5 else None)))
    elif what == "legend":
        print("\n".join(legend()))
    elif what == "lm" and len(a) == 4:
        print(json.dumps(peer_lm(a[0], int(a[1]), int(a[2]), int(a[3]))))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
