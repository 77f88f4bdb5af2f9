#!/usr/bin/env python3
"""Clips of the program's own domain spoken by espeak-ng, and what Hugging
Face's transformers hears in them on a published Whisper model: the greedy
tokens (no fallbacks, with time stamps) and, for a few clips, the encoder's
output.

    whisper_reference.py <model folder> <repository> <out folder>

Writes <out>/clips/<id>.wav (16 kHz mono, 16 bits), <out>/encoded-<id>.f32 and
<out>/expected.json."""
import json
import os
import subprocess
import sys
import wave

import numpy as np
import torch
from transformers import WhisperForConditionalGeneration, WhisperProcessor

RUSSIAN = [
    "Завтра в десять позвонить Ивану Петрову.",
    "В пятницу отправить отчёт Марине.",
    "Созвон с командой перенесли на среду.",
    "Дедлайн по проекту пятнадцатого марта.",
    "Купить билеты на поезд до Казани.",
    "Напомни мне про встречу в три часа дня.",
    "Алексей подготовит презентацию к понедельнику.",
    "Бюджет на квартал составляет два миллиона рублей.",
    "Сегодня обсудили планы и распределили задачи.",
    "Ольга проверит договор до конца недели.",
]
ENGLISH = [
    "Call John Smith tomorrow at ten.",
    "Send the report to Maria on Friday.",
    "The team call moved to Wednesday.",
    "The project deadline is March fifteenth.",
    "Book the train tickets to Boston.",
    "Remind me about the meeting at three in the afternoon.",
    "Alex will prepare the slides by Monday.",
    "The budget for the quarter is two million dollars.",
    "Today we discussed the plans and shared the tasks.",
    "Olga will check the contract by the end of the week.",
]
RATE = 16000


def speak(text, voice, pitch):
    raw = subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", "150", "--stdout", text],
                         check=True, capture_output=True).stdout
    with wave.open(__import__("io").BytesIO(raw)) as w:
        rate = w.getframerate()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    # To 16 kHz through the spectrum: exact for what lies below 8 kHz.
    n = int(round(len(samples) * RATE / rate))
    spectrum = np.fft.rfft(samples)
    return np.fft.irfft(spectrum[: n // 2 + 1], n) * (n / len(samples))


def with_noise(samples, snr_db, seed):
    rng = np.random.default_rng(seed)
    power = np.mean(samples ** 2)
    noise = rng.standard_normal(len(samples)) * np.sqrt(power / 10 ** (snr_db / 10))
    return samples + noise


def write_wav(path, samples):
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return pcm.astype(np.float32) / 32768.0


def clips():
    out = []
    for lang, voice, texts in (("ru", "ru", RUSSIAN), ("en", "en-us", ENGLISH)):
        for i, text in enumerate(texts):
            pitch = 35 if i % 2 == 0 else 70
            for noisy in (False, True):
                out.append({"id": f"{lang}{i:02d}{'n' if noisy else 'c'}", "language": lang, "text": text,
                            "voice": voice, "pitch": pitch, "noise_db": 10 if noisy else None})
    return out


def main():
    folder, repository, out = sys.argv[1:4]
    torch.manual_seed(0)
    # One thread beside the tests, which use the other cores; more for the benchmark.
    torch.set_num_threads(int(os.environ.get("DUNMAR_REFERENCE_THREADS", "1")))
    processor = WhisperProcessor.from_pretrained(folder)
    model = WhisperForConditionalGeneration.from_pretrained(folder, torch_dtype=torch.float32).eval()

    os.makedirs(f"{out}/clips", exist_ok=True)
    expected = {"model": repository, "folder": folder, "clips": []}
    for n, clip in enumerate(clips()):
        samples = speak(clip["text"], clip["voice"], clip["pitch"])
        if clip["noise_db"]:
            samples = with_noise(samples, clip["noise_db"], seed=n)
        samples = write_wav(f"{out}/clips/{clip['id']}.wav", samples)
        features = processor(samples, sampling_rate=RATE, return_tensors="pt").input_features
        with torch.no_grad():
            ids = model.generate(features, language=clip["language"], task="transcribe", return_timestamps=True,
                                 num_beams=1, do_sample=False, max_new_tokens=200)[0].tolist()
            if n % 10 == 0:
                encoded = model.model.encoder(features).last_hidden_state[0].numpy().astype("<f4")
                encoded.tofile(f"{out}/encoded-{clip['id']}.f32")
                clip["encoded"] = list(encoded.shape)
        clip["tokens"] = ids
        clip["heard"] = processor.decode(ids, skip_special_tokens=True).strip()
        expected["clips"].append(clip)
        print(f"{clip['id']}: {clip['heard']}", flush=True)
    with open(f"{out}/expected.json", "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
