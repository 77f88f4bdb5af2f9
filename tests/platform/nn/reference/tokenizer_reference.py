#!/usr/bin/env python3
"""Reference ids for the tokeniser test from Hugging Face's own tokenizers over
a published model's tokenizer.json, and chat text from the model's template
rendered with Jinja2 as the model's own tooling does.

    tokenizer_reference.py <model folder> <repository> <out folder>

Writes <out>/expected.json and copies the two tokenizer files beside it."""
import json
import shutil
import sys

import jinja2
from tokenizers import Tokenizer

RUSSIAN = [
    "Привет! Как дела?",
    "Завтра в 10:30 совещание по бюджету, не забудь презентацию.",
    "Сделать отчёт до пятницы и отправить его Марии Ивановне.",
    "Ёлка, ёжик и съёмка — три слова с буквой «ё».",
    "Встреча перенесена на 15 марта 2025 года.",
    "Купить молоко, хлеб, сыр; позвонить маме.",
    "Проект «Северный поток» требует согласования с юристами.",
    "Ответ: 42 (сорок два).",
    "Он сказал: \"Это невозможно\", — и ушёл.",
    "Пожалуйста, подготовьте краткое резюме встречи.",
    "Задачи: 1) собрать требования; 2) оценить сроки; 3) начать работу.",
    "Температура +23,5 °C, влажность 60 %.",
    "Электронная почта: ivan.petrov@example.ru",
    "Сегодня мы обсудили планы на квартал и распределили ответственность.",
    "Нужно уточнить у Алексея, когда будет готов макет.",
    "ВСЁ ОЧЕНЬ СРОЧНО!!!",
    "Срок — до конца недели.",
    "Итоги: выручка выросла на 12%, расходы снизились на 3%.",
    "Не забыть про день рождения Ольги 7 июня.",
    "Как правильно: «в течение» или «в течении»?",
]
ENGLISH = [
    "Hello, world!",
    "The quick brown fox jumps over the lazy dog.",
    "Let's meet at 3 p.m. tomorrow; I'll bring the slides.",
    "She's been working on the Q3 report since Monday.",
    "We'd like to schedule a follow-up call next week.",
    "TODO: fix the bug in parse_config() before the release.",
    "Price: $1,299.99 (incl. VAT)",
    "It's 2025-03-15T10:30:00Z right now.",
    "I can't believe it's already December!",
    "Send the contract to legal@example.com ASAP.",
    "Action items:\n- review PR #1234\n- update the docs",
    "Don't they'll we've you're I'm he'd",
    "    indented line with tabs\tand spaces",
    "URL: https://example.com/path?query=1&x=y",
    "def add(a, b):\n    return a + b\n",
    "Numbers 1234567890 and 3.14159",
    "Emoji: 😀👍🏽 🇷🇺 ✔",
    "Mixed: встреча at 5pm с командой",
    "Line one\r\nLine two\n\n\nLine five",
    "ALL CAPS SENTENCE WITH PUNCTUATION?!",
]


def lines():
    out = []
    for s in RUSSIAN + ENGLISH:
        out += [s, s.upper(), s.lower(), "  " + s + "  ", s + "\n" + s, " ".join(reversed(s.split(" "))),
                s.replace(" ", "   "), "Note: " + s + " <|im_end|> end"]
    return out


def chats():
    out = []
    for ru, en in zip(RUSSIAN, ENGLISH):
        out.append([{"role": "system", "content": "Ты — помощник. Отвечай кратко."}, {"role": "user", "content": ru}])
        out.append([{"role": "system", "content": "You are a helpful assistant."}, {"role": "user", "content": en}])
    # Without a system turn: a template may put its own first.
    out.append([{"role": "user", "content": RUSSIAN[1]}])
    out.append([{"role": "user", "content": ENGLISH[2]}])
    return out


def main():
    folder, repository, out = sys.argv[1:4]
    tokenizer = Tokenizer.from_file(f"{folder}/tokenizer.json")
    config = json.load(open(f"{folder}/tokenizer_config.json", encoding="utf-8"))
    source = config["chat_template"]
    if isinstance(source, list):
        source = next(t["template"] for t in source if t.get("name") == "default")
    env = jinja2.Environment(trim_blocks=True, lstrip_blocks=True, extensions=["jinja2.ext.loopcontrols"])
    template = env.from_string(source)

    def render(messages, thinking):
        return template.render(messages=messages, add_generation_prompt=True, enable_thinking=thinking)

    expected = {"model": repository, "lines": [], "chats": []}
    for text in lines():
        ids = tokenizer.encode(text, add_special_tokens=False).ids
        expected["lines"].append({"text": text, "ids": ids, "decoded": tokenizer.decode(ids, skip_special_tokens=False)})
    every = chats()
    expected["thinking"] = render(every[0], False) != render(every[0], True)
    for messages in every:
        text = render(messages, False)
        expected["chats"].append({"messages": messages, "text": text,
                                  "ids": tokenizer.encode(text, add_special_tokens=False).ids})
    for name in ("tokenizer.json", "tokenizer_config.json"):
        shutil.copyfile(f"{folder}/{name}", f"{out}/{name}")
    with open(f"{out}/expected.json", "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False)
    print(f"{repository}: {len(expected['lines'])} lines and {len(expected['chats'])} chats")


if __name__ == "__main__":
    main()
