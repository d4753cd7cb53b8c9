#!/usr/bin/env python3
"""Writes assets/languages.xml from the table below: every key in every language, in one place.

Capitalize joins words with nothing between them, so texts shown with that transform keep their
words together with no-break spaces (U+00A0), which it does not split at.
The game cases every text with Turkish rules whatever the language, so an English "i" upper-cases
to "İ". Texts that the code shows upper-cased are therefore written here already in upper case
(for Turkish with its own dotted and dotless letters); upper-casing them again changes nothing.
Run: python3 tools/languages_table.py > assets/languages.xml
Check (a test does): python3 tools/languages_table.py --check assets/languages.xml
"""
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

NB = "\u00a0"
LANGS = [("en", "English"), ("tr", "Türkçe"), ("de", "Deutsch"), ("es", "Español"), ("fr", "Français")]

# key: (en, tr, de, es, fr)
T = {
    # Asked for by the game's code.
    "AD_TIP": ("tip", "ipucu", "Tipp", "consejo", "astuce"),
    "AD_TIP_DRIFT": ("Pull the handbrake in a corner: the longer the slide, the bigger the drift score.",
                     "Virajda el frenini çek: kayma ne kadar uzun sürerse drift puanı o kadar büyür.",
                     "Zieh in der Kurve die Handbremse: Je länger der Drift, desto mehr Punkte.",
                     "Tira del freno de mano en una curva: cuanto más largo el derrape, más puntos.",
                     "Frein à main dans un virage : plus la glisse dure, plus le score de drift grimpe."),
    "AD_TIP_OVERTAKE": ("Pass traffic close on the highway: every close overtake pays extra.",
                        "Otoyolda trafiğin yakınından geç: her yakın sollama ek para kazandırır.",
                        "Überhole auf der Autobahn knapp: Jedes knappe Überholen bringt extra Geld.",
                        "Adelanta muy cerca en la autopista: cada adelantamiento ajustado paga extra.",
                        "Dépasse de près sur l'autoroute : chaque dépassement serré rapporte un bonus."),
    "AD_TIP_UPGRADE": ("Spend your winnings in the garage: better parts are felt at once.",
                       "Kazandıklarını garajda harca: daha iyi parçalar hemen hissedilir.",
                       "Gib deine Gewinne in der Garage aus: Bessere Teile spürst du sofort.",
                       "Gasta tus ganancias en el garaje: las mejores piezas se notan al instante.",
                       "Dépense tes gains au garage : de meilleures pièces se sentent tout de suite."),
    "AD_TIP_PARK": ("To park, roll slowly into the marked bay and stop inside it.",
                    "Park etmek için işaretli alana yavaşça gir ve içinde dur.",
                    "Zum Parken fahr langsam in die markierte Lücke und halte darin an.",
                    "Para aparcar, entra despacio en la plaza marcada y detente dentro.",
                    "Pour te garer, entre doucement dans la place marquée et arrête-toi dedans."),
    "AD_CAR_WITH_VALUE": ("Waiting for you in the garage for {0} $",
                          "Garajda {0} $ karşılığında seni bekliyor",
                          "Wartet in der Garage auf dich, für {0} $",
                          "Te espera en el garaje por {0} $",
                          "T'attend au garage pour {0} $"),
    "ADD_TIME": ("+{0} seconds", "+{0} saniye", "+{0} Sekunden", "+{0} segundos", "+{0} secondes"),
    "BOUGHT_THE_CAR_MESSAGE": ("The car is yours. Enjoy the drive!", "Araç artık senin. İyi sürüşler!",
                               "Das Auto gehört dir. Gute Fahrt!", "¡El coche es tuyo! Disfruta del viaje.",
                               "La voiture est à toi. Bonne route !"),
    "BRAKE": ("brakes", "frenler", "bremsen", "frenos", "freins"),
    "ENGINE": ("engine", "motor", "motor", "motor", "moteur"),
    "HANDLING": ("handling", "yol tutuş", "fahrverhalten", "manejo", "tenue de route"),
    "PAINT": ("paint", "boya", "lack", "pintura", "peinture"),
    "RIM": ("rims", "jantlar", "felgen", "llantas", "jantes"),
    "ROOF": ("roof", "tavan", "dach", "techo", "toit"),
    "SPOILER": ("spoiler", "spoyler", "spoiler", "alerón", "aileron"),
    "SUSPENSION": ("suspension", "süspansiyon", "fahrwerk", "suspensión", "suspension"),
    "BUY": ("buy", "satın al", "kaufen", "comprar", "acheter"),
    "BUY_WITH_VALUE": (f"buy{NB}for{NB}{{0}}", f"{{0}}{NB}ile{NB}satın{NB}al", f"kaufen{NB}für{NB}{{0}}",
                       f"comprar{NB}por{NB}{{0}}", f"acheter{NB}pour{NB}{{0}}"),
    "CANCEL": ("cancel", "iptal", "abbrechen", "cancelar", "annuler"),
    "CHECKPOINT": ("Checkpoint", "Kontrol Noktası", "Checkpoint", "Punto de control", "Point de contrôle"),
    "CITY": ("City", "Şehir", "Stadt", "Ciudad", "Ville"),
    "CLOSE_OVERTAKES_WITH_VALUE": ("close overtakes: {0}", "yakın sollama: {0}", "knappe überholungen: {0}",
                                   "adelantamientos al límite: {0}", "dépassements serrés : {0}"),
    "CONGRATULATIONS": ("congratulations", "tebrikler", "glückwunsch", "enhorabuena", "félicitations"),
    "COULD_NOT_SAVE": ("The game could not save, so nothing has changed. Check the free space on the disk and try again.",
                       "Oyun kaydedilemedi, bu yüzden hiçbir şey değişmedi. Diskteki boş alanı kontrol edip yeniden dene.",
                       "Das Spiel konnte nicht speichern, darum hat sich nichts geändert. Prüfe den freien Platz auf der "
                       "Festplatte und versuche es erneut.",
                       "El juego no pudo guardar, así que nada ha cambiado. Comprueba el espacio libre del disco y vuelve "
                       "a intentarlo.",
                       "Le jeu n'a pas pu enregistrer, donc rien n'a changé. Vérifie l'espace libre du disque et réessaie."),
    "CRASH_FAILED": ("Your car is wrecked!", "Araç fazla hasar aldı!", "Dein Auto ist hinüber!",
                     "¡Tu coche está destrozado!", "Ta voiture est détruite !"),
    "DEFICIENT_MONEY_QUESTION": ("You do not have enough money. Do you want to earn some?",
                                 "Yeterli paran yok. Biraz kazanmak ister misin?",
                                 "Du hast nicht genug Geld. Möchtest du etwas verdienen?",
                                 "No tienes suficiente dinero. ¿Quieres ganar algo?",
                                 "Tu n'as pas assez d'argent. Veux-tu en gagner ?"),
    "DISTANCE_WITH_VALUE": ("distance: {0} m", "mesafe: {0} m", "strecke: {0} m", "distancia: {0} m", "distance : {0} m"),
    "DONE": ("done", "tamam", "fertig", "hecho", "terminé"),
    "DRIFT": ("Drift", "Drift", "Drift", "Derrape", "Drift"),
    "FREE_RIDE": ("Free Ride", "Serbest Sürüş", "Freie Fahrt", "Conducción libre", "Conduite libre"),
    "GAME_CLOSING_QUESTION": ("Do you want to quit the game?", "Oyundan çıkmak istiyor musun?",
                              "Möchtest du das Spiel beenden?", "¿Quieres salir del juego?",
                              "Veux-tu quitter le jeu ?"),
    "HIGHWAY": ("Highway", "Otoyol", "Autobahn", "Autopista", "Autoroute"),
    "LEVEL_WITH_VALUE": ("Level {0}", "Seviye {0}", "Level {0}", "Nivel {0}", "Niveau {0}"),
    "MODIFICATION_WARNING": ("Buy this car first to modify it.", "Modifiye etmek için önce bu aracı satın al.",
                             "Kaufe dieses Auto zuerst, um es umzubauen.", "Compra primero este coche para modificarlo.",
                             "Achète d'abord cette voiture pour la modifier."),
    "MONEY_WITH_VALUE": ("{0} $", "{0} $", "{0} $", "{0} $", "{0} $"),
    "NO": ("no", "hayır", "nein", "no", "non"),
    "ONE_WAY": ("One Way", "Tek Yön", "Einbahn", "Un sentido", "Sens unique"),
    "OPEN_GARAGE_QUESTION": ("Do you want to go back to the garage?", "Garaja dönmek istiyor musun?",
                             "Möchtest du zurück in die Garage?", "¿Quieres volver al garaje?",
                             "Veux-tu retourner au garage ?"),
    "OVERTAKE_FAILED": ("Not enough close overtakes!", "Yeterince yakın sollama yapmadın!",
                        "Nicht genug knappe Überholungen!", "¡No hay suficientes adelantamientos al límite!",
                        "Pas assez de dépassements serrés !"),
    "PARK": ("Park", "Park", "Einparken", "Aparcar", "Créneau"),
    "REPAIR_CAR": ("Repair the car", "Aracı onar", "Auto reparieren", "Reparar el coche", "Réparer la voiture"),
    "REWARD_WITH_VALUE": ("Reward: {0}", "Ödül: {0}", "Belohnung: {0}", "Recompensa: {0}", "Récompense : {0}"),
    "TIME_OVER": ("time is up", "süre doldu", "zeit abgelaufen", "se acabó el tiempo", "temps écoulé"),
    "TWO_WAY": ("Two Way", "Çift Yön", "Gegenverkehr", "Doble sentido", "Double sens"),
    "WARNING": ("warning", "uyarı", "warnung", "aviso", "attention"),
    "YES": ("yes", "evet", "ja", "sí", "oui"),
    # Labels of the menus and panels.
    "PLAY": ("play", "oyna", "spielen", "jugar", "jouer"),
    "GARAGE": ("garage", "garaj", "garage", "garaje", "garage"),
    "SETTINGS": ("settings", "ayarlar", "einstellungen", "ajustes", "réglages"),
    "BACK": ("back", "geri", "zurück", "atrás", "retour"),
    "REPLAY_LAST_RUN": ("replay", "tekrar izle", "Wiederholung", "repetición", "revoir"),
    "USE": ("use", "kullan", "fahren", "usar", "utiliser"),
    "MODIFY": ("modify", "modifiye et", "umbauen", "modificar", "modifier"),
    "SHARE": ("share", "paylaş", "teilen", "compartir", "partager"),
    "LOADING": ("loading", "yükleniyor", "lädt", "cargando", "chargement"),
    "FREE_CASH": ("free cash", "bedava para", "gratis geld", "dinero gratis", "argent gratuit"),
    "MUSIC": ("music", "müzik", "musik", "música", "musique"),
    "SOUND": ("sound", "ses", "ton", "sonido", "son"),
    "QUALITY": ("quality", "kalite", "qualität", "calidad", "qualité"),
    "LOW": ("low", "düşük", "niedrig", "baja", "basse"),
    "MEDIUM": ("medium", "orta", "mittel", "media", "moyenne"),
    "HIGH": ("high", "yüksek", "hoch", "alta", "haute"),
    "STEERING": ("steering", "direksiyon", "lenkung", "dirección", "direction"),
    "STEERING_WHEEL": ("steering wheel", "direksiyon simidi", "lenkrad", "volante", "volant"),
    "ACCELERATION": ("tilt", "eğim", "neigen", "inclinación", "inclinaison"),
    "TRAFFIC": ("traffic", "trafik", "verkehr", "tráfico", "circulation"),
    "TRAFFIC_DENSITY": ("traffic density", "trafik yoğunluğu", "verkehrsdichte", "densidad de tráfico",
                        "densité de circulation"),
    "TIME": ("time", "süre", "zeit", "tiempo", "temps"),
    "SCORE": ("score", "skor", "punkte", "puntuación", "score"),
    "REWARD": ("reward", "ödül", "belohnung", "recompensa", "récompense"),
    "DIRECTION": ("direction", "yön", "richtung", "dirección", "sens"),
    "COMPLETED": ("completed", "tamamlandı", "geschafft", "completado", "terminé"),
    "LEVEL_COMPLETED": ("level completed", "seviye tamamlandı", "level geschafft", "nivel completado", "niveau terminé"),
    "LEVEL_FAILED": ("level failed", "seviye başarısız", "level verloren", "nivel fallido", "niveau échoué"),
    "RESTART": ("restart", "yeniden başla", "neu starten", "reiniciar", "recommencer"),
    "CONTINUE": ("continue", "devam et", "weiter", "continuar", "continuer"),
    "PAUSED": ("paused", "duraklatıldı", "pause", "en pausa", "pause"),
    "RESUME": ("resume", "devam", "fortsetzen", "reanudar", "reprendre"),
    "WATCH_VIDEO": ("watch a video", "video izle", "video ansehen", "ver un vídeo", "regarder une vidéo"),
    "CLOSE": ("close", "kapat", "schließen", "cerrar", "fermer"),
    "SPEED": ("speed", "hız", "tempo", "velocidad", "vitesse"),
    "WRONG_WAY": ("wrong way!", "ters yön!", "falsche richtung!", "¡sentido contrario!", "contresens !"),
    "HEALTH": ("Health", "Sağlık", "Zustand", "Salud", "État"),
    "HANDBRAKE": ("Handbrake", "El freni", "Handbremse", "Freno de mano", "Frein à main"),
    "STEER": ("STEER", "DİREKSİYON", "LENKEN", "VOLANTE", "VOLANT"),
    "GAS": ("GAS", "GAZ", "GAS", "GAS", "GAZ"),
    "BRAKE_PEDAL": ("BRAKE", "FREN", "BREMSE", "FRENO", "FREIN"),
    "CAMERA": ("CAM", "KAMERA", "KAMERA", "CÁMARA", "CAMÉRA"),
    "LANGUAGE": ("language", "dil", "sprache", "idioma", "langue"),
    "EARN_MONEY": ("earn money", "para kazan", "geld verdienen", "ganar dinero", "gagner de l'argent"),
    "QUIT": ("quit", "çık", "beenden", "salir", "quitter"),
    "DISTANCE": ("distance", "mesafe", "strecke", "distancia", "distance"),
    "OVERTAKES": ("overtakes", "sollamalar", "überholungen", "adelantamientos", "dépassements"),
    "MAIN_MENU": ("main menu", "ana menü", "hauptmenü", "menú principal", "menu principal"),
    "VIEW": ("view", "incele", "ansehen", "ver", "voir"),
    "OWNED": ("owned", "senin", "gekauft", "tuyo", "à toi"),
    "IN_USE": ("in use", "kullanımda", "in gebrauch", "en uso", "utilisée"),
    "FRONT": ("front", "ön", "vorne", "delante", "avant"),
    "REAR": ("rear", "arka", "hinten", "detrás", "arrière"),
    "AIR_SUSPENSION": ("air", "havalı", "luft", "neumática", "pneumatique"),
    "ACCELERATION_FIGURE": ("acceleration", "hızlanma", "beschleunigung", "aceleración", "accélération"),
}


# Keys the game's code shows with the UpperCase transform.
UPPER_KEYS = {"BUY", "CANCEL", "CLOSE_OVERTAKES_WITH_VALUE", "CONGRATULATIONS", "DISTANCE_WITH_VALUE", "DONE", "NO",
              "TIME_OVER", "WARNING", "YES"}


def upper(text, code):
    if code == "tr":
        text = text.replace("i", "İ").replace("ı", "I")
    return text.upper()


def document():
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<LanguageCollection>", "  <Languages>"]
    for index, (code, name) in enumerate(LANGS):
        out.append(f"    <{code}>")
        out.append(f"      <name>{escape(name)}</name>")
        out.append("      <translates>")
        for key, texts in T.items():
            text = upper(texts[index], code) if key in UPPER_KEYS else texts[index]
            out.append(f"        <{key}>{escape(text)}</{key}>")
        out.append("      </translates>")
        out.append(f"    </{code}>")
    out.append("  </Languages>")
    out.append("  <Keys>")
    out.extend(f"    <{key} />" for key in T)
    out.append("  </Keys>")
    out.append("  <DefaultLang>en</DefaultLang>")
    out.append("</LanguageCollection>")
    return "\n".join(out) + "\n"


def texts_by_language(xml_text):
    """{language code: {key: text}} of a languages document, and its key catalogue."""
    root = ElementTree.fromstring(xml_text)
    languages = {lang.tag: {t.tag: t.text or "" for t in lang.findall("translates/*")}
                 for lang in root.findall("Languages/*")}
    return languages, [k.tag for k in root.findall("Keys/*")]


def differences(path, shipped):
    """What the shipped document at `path` has that the table does not write, one line each."""
    try:
        have, have_keys = texts_by_language(shipped)
    except ElementTree.ParseError as error:
        return [f"{path}: not a readable languages document ({error})"]
    want, want_keys = texts_by_language(document())
    found = []
    for code in sorted(set(have) | set(want)):
        if code not in want:
            found.append(f"{path}: language <{code}> is not in the table")
            continue
        if code not in have:
            found.append(f"{path}: language <{code}> of the table is missing")
            continue
        for key in sorted(set(have[code]) | set(want[code])):
            if key not in want[code]:
                found.append(f"{path}: <{code}> key {key} is not in the table")
            elif key not in have[code]:
                found.append(f"{path}: <{code}> key {key} of the table is missing")
            elif have[code][key] != want[code][key]:
                found.append(f"{path}: <{code}> key {key} reads {have[code][key]!r}, the table says {want[code][key]!r}")
    if have_keys != want_keys:
        found.append(f"{path}: the <Keys> catalogue is not the table's keys in the table's order")
    if not found and shipped != document():
        found.append(f"{path}: the same texts, written otherwise than the table writes them")
    return found


def check(path):
    try:
        with open(path, encoding="utf-8") as f:
            shipped = f.read()
    except OSError as error:
        print(f"{path}: cannot be read ({error.strerror})")
        return 1
    found = differences(path, shipped)
    for line in found:
        print(line)
    if found:
        print("Add or change texts in tools/languages_table.py, then run: "
              "python3 tools/languages_table.py > assets/languages.xml")
        return 1
    print(f"{path} is what the table writes")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    if len(sys.argv) != 1:
        print("usage: languages_table.py [--check LANGUAGES_XML]", file=sys.stderr)
        sys.exit(2)
    sys.stdout.write(document())


if __name__ == "__main__":
    main()
